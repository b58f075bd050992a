/*
 * Raises the minimum widths of a window's labels and push buttons so their texts fit. Labels get
 * the text's ink plus frame, margin and contents margins; buttons get the text's advance plus the
 * style's button margin and frame on each side, and room for an icon. No minimum is set below Qt's
 * own minimumSizeHint.
 */
#include "app/shell/widgets/text_room.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QtMath>
#include <algorithm>

namespace tracemill {
namespace {

// A text as it is drawn: its mnemonic's "&" left out, "&&" shown as "&".
QString shownText(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An '&' before another character is dropped and that character kept, so '&&' gives '&'; a
        // trailing '&' stays. Example: 'Save && &Quit' becomes 'Save & Quit'.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

} // namespace

void GiveTextsRoom(QWidget& window) {
    for (QLabel* label : window.findChildren<QLabel*>()) {
        // Empty, word-wrapped and pixmap labels are left to Qt.
        if (label->text().isEmpty() || label->wordWrap() || !label->pixmap().isNull()) continue;
        const QString shown = shownText(label->text());
        const QFontMetricsF metrics(label->font());
        // The wider of the advance and the right edge of the glyphs' bounding box, so that ink
        // reaching past the advance is counted.
        const qreal ink = std::max(metrics.horizontalAdvance(shown), metrics.boundingRect(shown).right());
        const QMargins margins = label->contentsMargins();
        const int frame = 2 * (label->frameWidth() + label->margin()) + margins.left() + margins.right();
        label->setMinimumWidth(std::max(label->minimumSizeHint().width(), qCeil(ink) + 1 + frame));
    }
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text().isEmpty()) continue;
        const QStyle* style = button->style();
        const int room = 2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                              style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
        int width = qCeil(QFontMetricsF(button->font()).horizontalAdvance(shownText(button->text()))) + room;
        // An icon adds its width and a 4-pixel gap.
        if (!button->icon().isNull()) width += button->iconSize().width() + 4;
        button->setMinimumWidth(std::max(button->minimumSizeHint().width(), width));
    }
}

} // namespace tracemill
