// An edit box with colours of its own and a pluggable filter of the characters typed into it
// (the numeric fields of the option dialogs), with the two stock number filters.
#pragma once

#include <QColor>
#include <QLineEdit>
#include <QString>

namespace tracemill {

class ColorEdit;

// Called for each character typed (and each character of a text pasted or dropped), with the
// character code, the repeat count and the key's modifier flags: it may change the code, or
// set it to 0 so that nothing is inserted. Code 8 is backspace.
using KeyFilterFunction = void (*)(void* context, ColorEdit& edit, unsigned int* character, int* repeat,
                                   unsigned int* flags);

// Digits, the decimal separator (GetDecimalSeparator), "-" and backspace; a separator or "-"
// the text already holds is refused, as is every other character.
void SignedNumberFilter(void* context, ColorEdit& edit, unsigned int* character, int* repeat, unsigned int* flags);
// Digits, the decimal separator and backspace; a second separator is refused.
void UnsignedNumberFilter(void* context, ColorEdit& edit, unsigned int* character, int* repeat, unsigned int* flags);

class ColorEdit : public QLineEdit {
public:
    explicit ColorEdit(QWidget* parent = nullptr);

    // Installs the filter (a null function: none).
    void SetKeyFilter(void* context, KeyFilterFunction filter);
    // Text and background colours (at first the palette's text and base colours).
    void SetTextColor(const QColor& color);
    void SetBkColor(const QColor& color);
    QColor GetTextColor() const { return textColor_; }
    QColor GetBkColor() const { return backgroundColor_; }

    // Inserts `text` in place of the selection as if its characters were typed one by one
    // through the filter: what the filter refuses is left out. Pasting and dropping use it.
    void InsertFiltered(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void ApplyColors();

    void* filterContext_ = nullptr;
    KeyFilterFunction filter_ = nullptr;
    QColor textColor_;
    QColor backgroundColor_;
};

} // namespace tracemill
