/*
 * Draws one line of text in a chosen face, pixel height, weight, colours and alignment, and calls
 * a handler on a left click released inside the label. Setters that change the text's measure call
 * updateGeometry as well as update, so that layouts ask sizeHint again. Setters for colour,
 * transparency and format only repaint. LabelFont and LabelAlignment are rebuilt from the fields
 * on each paint and size query.
 */
#include "app/shell/widgets/link_static.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace tracemill {

LinkStatic::LinkStatic(const QString& text, QWidget* parent)
    : QWidget(parent), text_(text), backgroundColor_(palette().color(QPalette::Base)),
      textColor_(palette().color(QPalette::ButtonText)) {
    setCursor(Qt::ArrowCursor);
}

void LinkStatic::SetText(const QString& text) {
    text_ = text;
    updateGeometry();
    update();
}

QColor LinkStatic::SetTextColor(const QColor& color) {
    const QColor before = textColor_;
    textColor_ = color;
    update();
    return before;
}

QColor LinkStatic::SetBkColor(const QColor& color) {
    const QColor before = backgroundColor_;
    backgroundColor_ = color;
    update();
    return before;
}

void LinkStatic::SetLinkCursor(const QCursor& cursor) { setCursor(cursor); }

bool LinkStatic::SetTransparent(bool transparent) {
    const bool before = transparent_;
    transparent_ = transparent;
    update();
    return before;
}

int LinkStatic::SetFontHeight(int pixels) {
    const int before = fontHeight_;
    fontHeight_ = pixels;
    updateGeometry();
    update();
    return before;
}

bool LinkStatic::SetBold(bool bold) {
    const bool before = bold_;
    bold_ = bold;
    updateGeometry();
    update();
    return before;
}

unsigned int LinkStatic::SetTextFormat(unsigned int format) {
    const unsigned int before = textFormat_;
    textFormat_ = format;
    update();
    return before;
}

QString LinkStatic::SetFontFace(const QString& face) {
    QString before = fontFace_;
    fontFace_ = face;
    updateGeometry();
    update();
    return before;
}

QFont LinkStatic::LabelFont() const {
    QFont font(fontFace_);
    // A height of zero or less keeps the face's default size.
    if (fontHeight_ > 0) font.setPixelSize(fontHeight_);
    font.setWeight(bold_ ? QFont::Bold : QFont::Normal);
    return font;
}

Qt::Alignment LinkStatic::LabelAlignment() const {
    // Centre wins over right when both are set, and vertical centre over bottom; with neither, the
    // text sits left and top. Example: format 0x6 (kTextRight | kTextVCenter) gives AlignRight |
    // AlignVCenter.
    Qt::Alignment alignment = (textFormat_ & kTextCenter)  ? Qt::AlignHCenter
                              : (textFormat_ & kTextRight) ? Qt::AlignRight
                                                           : Qt::AlignLeft;
    alignment |= (textFormat_ & kTextVCenter)  ? Qt::AlignVCenter
                 : (textFormat_ & kTextBottom) ? Qt::AlignBottom
                                               : Qt::AlignTop;
    return alignment;
}

QSize LinkStatic::sizeHint() const {
    const QFontMetrics metrics(LabelFont());
    // Two pixels of room on each side of the text's advance and line height.
    return {metrics.horizontalAdvance(text_) + 4, metrics.height() + 4};
}

void LinkStatic::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A transparent label skips the fill, so what the parent painted shows under the text.
    if (!transparent_) painter.fillRect(rect(), backgroundColor_);
    if (text_.isEmpty()) return;
    painter.setFont(LabelFont());
    painter.setPen(textColor_);
    painter.drawText(rect(), int(LabelAlignment()) | Qt::TextSingleLine, text_);
}

void LinkStatic::mouseReleaseEvent(QMouseEvent* event) {
    // The handler fires only when the release lands inside the label, so dragging off before
    // letting go cancels the click; without a handler the event goes on to QWidget.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && clicked_) {
        clicked_();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace tracemill
