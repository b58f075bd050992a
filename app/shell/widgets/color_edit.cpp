/*
 * Routes every way characters can enter the line edit through the installed filter: typed keys,
 * the paste shortcut, the context menu's Paste, a middle-click paste of the selection, drops from
 * elsewhere and committed input-method text. Whenever no filter is set, each path falls back to
 * QLineEdit's own handling. A typed key is filtered once with its repeat count and modifiers; the
 * other paths go through InsertFiltered one character at a time. The two colours are kept in
 * fields and pushed into the palette by ApplyColors.
 */
#include "app/shell/widgets/color_edit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <memory>

#include "app/shell/number_text.h"

namespace tracemill {
namespace {

constexpr unsigned int kBackspace = 8;

// The character a key press types, as the filter sees it: 8 for backspace, the one printable
// character of its text, else 0 (keys that type nothing, shortcuts, several characters).
unsigned int typedCharacter(const QKeyEvent& event) {
    // Ctrl+Backspace, which deletes a word, is not a character here: it returns 0 and reaches
    // QLineEdit unfiltered.
    if (event.key() == Qt::Key_Backspace && !(event.modifiers() & Qt::ControlModifier)) return kBackspace;
    const QList<uint> characters = event.text().toUcs4();
    // A key whose text is empty or has two code points gives 0 and is left to QLineEdit.
    if (characters.size() != 1) return 0;
    const uint character = characters.front();
    return QChar::isPrint(char32_t(character)) ? character : 0;
}

QString textOf(unsigned int character) {
    const char32_t code = char32_t(character);
    return QString::fromUcs4(&code, 1);
}

void filterNumber(ColorEdit& edit, unsigned int* character, bool allowMinus) {
    const unsigned int code = *character;
    // Digits and backspace always pass unchanged.
    if (code == kBackspace || (code >= '0' && code <= '9')) return;
    const QString text = edit.text();
    const QChar separator = QChar::fromLatin1(GetDecimalSeparator());
    if (code == separator.unicode()) {
        // The check reads the edit's current text, so during InsertFiltered the characters already
        // inserted count: pasting "1.2.3" into an empty edit gives "1.23".
        if (text.contains(separator)) *character = 0;
        return;
    }
    if (allowMinus && code == '-') {
        if (text.contains(QLatin1Char('-'))) *character = 0;
        return;
    }
    *character = 0;
}

} // namespace

// The unused context, repeat and flags parameters only match KeyFilterFunction.
void SignedNumberFilter(void*, ColorEdit& edit, unsigned int* character, int*, unsigned int*) {
    filterNumber(edit, character, true);
}

void UnsignedNumberFilter(void*, ColorEdit& edit, unsigned int* character, int*, unsigned int*) {
    filterNumber(edit, character, false);
}

ColorEdit::ColorEdit(QWidget* parent)
    : QLineEdit(parent), textColor_(palette().color(QPalette::Text)),
      backgroundColor_(palette().color(QPalette::Base)) {}

void ColorEdit::SetKeyFilter(void* context, KeyFilterFunction filter) {
    filterContext_ = context;
    filter_ = filter;
}

void ColorEdit::SetTextColor(const QColor& color) {
    textColor_ = color;
    ApplyColors();
}

void ColorEdit::SetBkColor(const QColor& color) {
    backgroundColor_ = color;
    ApplyColors();
}

void ColorEdit::ApplyColors() {
    QPalette colors = palette();
    colors.setColor(QPalette::Text, textColor_);
    colors.setColor(QPalette::Base, backgroundColor_);
    setPalette(colors);
}

void ColorEdit::InsertFiltered(const QString& text) {
    // A read-only edit takes nothing, with or without a filter.
    if (isReadOnly()) return;
    if (!filter_) {
        insert(text);
        return;
    }
    // The selection is removed once, first, so the filtered characters take its place.
    if (hasSelectedText()) del();
    for (const uint original : text.toUcs4()) {
        // A text brings characters, not keys: its control characters (line breaks, tabs,
        // backspaces) do nothing.
        if (!QChar::isPrint(char32_t(original))) continue;
        unsigned int character = original;
        int repeat = 1;
        unsigned int flags = 0;
        // Repeat and flags are fixed at 1 and 0, since text carries no key state.
        filter_(filterContext_, *this, &character, &repeat, &flags);
        if (character == 0) continue;
        // A filter may turn a character into backspace, which deletes before the cursor.
        if (character == kBackspace) {
            backspace();
        } else {
            insert(textOf(character));
        }
    }
}

void ColorEdit::keyPressEvent(QKeyEvent* event) {
    if (!filter_) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Checked before the typed character: Ctrl+V types no printable character, so it would reach
    // QLineEdit and paste unfiltered.
    if (event->matches(QKeySequence::Paste)) {
        InsertFiltered(QGuiApplication::clipboard()->text());
        event->accept();
        return;
    }
    const unsigned int typed = typedCharacter(*event);
    if (typed == 0) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    unsigned int character = typed;
    int repeat = event->count();
    unsigned int flags = unsigned(event->modifiers().toInt());
    filter_(filterContext_, *this, &character, &repeat, &flags);
    event->accept();
    if (character == 0) return;
    // An unchanged character lets QLineEdit handle the key as usual, replacing any selection; a
    // changed one is inserted by hand, and not at all when read-only.
    if (character == typed) {
        QLineEdit::keyPressEvent(event);
    } else if (character == kBackspace) {
        backspace();
    } else if (!isReadOnly()) {
        insert(textOf(character));
    }
}

void ColorEdit::contextMenuEvent(QContextMenuEvent* event) {
    if (!filter_) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    // The unique_ptr deletes the menu once exec returns.
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    // The menu's Paste, known by its text ("&Paste", a tab and its keys).
    const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction* action : menu->actions()) {
        if (action->text().section(QLatin1Char('\t'), 0, 0) != pasteText) continue;
        // The standard paste connection is cut so that only the filtered insert runs.
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, [this] { InsertFiltered(QGuiApplication::clipboard()->text()); });
    }
    menu->exec(event->globalPos());
}

void ColorEdit::mouseReleaseEvent(QMouseEvent* event) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Applies only where the platform has a selection clipboard; elsewhere the normal handling
    // runs.
    if (filter_ && event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly()) {
        deselect();
        // The insertion point moves to the click, where the selection's text goes in.
        setCursorPosition(cursorPositionAt(event->position().toPoint()));
        InsertFiltered(clipboard->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void ColorEdit::dropEvent(QDropEvent* event) {
    // A drag within the edit moves its own characters and brings none.
    if (!filter_ || event->source() == this || !event->mimeData()->hasText() || isReadOnly()) {
        QLineEdit::dropEvent(event);
        return;
    }
    deselect();
    // The drop point becomes the insertion point.
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    InsertFiltered(event->mimeData()->text());
    event->acceptProposedAction();
}

void ColorEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Text an input method composes goes through the filter when it is committed.
    if (!filter_ || event->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // The preedit still reaches QLineEdit so the composition shows; the committed text goes
    // through the filter instead.
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&composing);
    InsertFiltered(event->commitString());
}

} // namespace tracemill
