// A label with its own font, colours, alignment and cursor, that tells a click (the links of
// the About box), and a blank placeholder for an area its dialog paints itself.
#pragma once

#include <QColor>
#include <QCursor>
#include <QString>
#include <QWidget>
#include <functional>

namespace tracemill {

// Text format flags of a label, as the dialogs give them.
inline constexpr unsigned int kTextLeft = 0x0;
inline constexpr unsigned int kTextCenter = 0x1;
inline constexpr unsigned int kTextRight = 0x2;
inline constexpr unsigned int kTextVCenter = 0x4;
inline constexpr unsigned int kTextBottom = 0x8;

class LinkStatic : public QWidget {
public:
    explicit LinkStatic(const QString& text = {}, QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString Text() const { return text_; }

    // Each setter returns the value before and repaints.
    QColor SetTextColor(const QColor& color);
    QColor SetBkColor(const QColor& color);
    void SetLinkCursor(const QCursor& cursor);
    bool SetTransparent(bool transparent);
    int SetFontHeight(int pixels);
    bool SetBold(bool bold);
    unsigned int SetTextFormat(unsigned int format);
    QString SetFontFace(const QString& face);
    // Called when the label is clicked with the left button.
    void SetClickHandler(std::function<void()> handler) { clicked_ = std::move(handler); }

    QColor GetTextColor() const { return textColor_; }
    QColor GetBkColor() const { return backgroundColor_; }
    bool IsTransparent() const { return transparent_; }
    // The font the text is drawn in: the face, `fontHeight` pixels high, bold or normal.
    QFont LabelFont() const;
    // The alignment of the format flags, on one line.
    Qt::Alignment LabelAlignment() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString text_;
    QColor backgroundColor_;
    QColor textColor_;
    bool transparent_ = false;
    int fontHeight_ = 10;
    QString fontFace_ = QStringLiteral("MS Sans Serif");
    bool bold_ = false;
    unsigned int textFormat_ = kTextVCenter;
    std::function<void()> clicked_;
};

// Paints nothing, not even its background: what lies under it shows.
class BlankStatic : public QWidget {
public:
    explicit BlankStatic(QWidget* parent = nullptr) : QWidget(parent) { setAutoFillBackground(false); }

protected:
    void paintEvent(QPaintEvent*) override {}
};

} // namespace tracemill
