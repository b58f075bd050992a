/*
 * Paints a push button by hand: a focus outline, a sunken rectangle when pressed or the style's
 * bevel otherwise, then the image and the text centred as one group. The raw image is kept in
 * image_ and the drawn copy in shown_. PrepareImage rebuilds shown_ whenever the image or the
 * transparency setting changes, which is why both setters call it. sizeHint measures the same
 * group that the paint lays out.
 */
#include "app/shell/widgets/owner_draw_button.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace tracemill {

OwnerDrawButton::OwnerDrawButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

bool OwnerDrawButton::LoadImage(const QString& path) {
    QImage image;
    const bool loaded = image.load(path);
    // A failed load clears the image rather than keeping the one before.
    SetImage(loaded ? image : QImage());
    return loaded;
}

void OwnerDrawButton::SetImage(const QImage& image) {
    image_ = image;
    PrepareImage();
    updateGeometry();
    update();
}

void OwnerDrawButton::SetTransparent(bool transparent, const QColor& color) {
    transparent_ = transparent;
    transparentColor_ = color;
    PrepareImage();
    update();
}

void OwnerDrawButton::PrepareImage() {
    shown_ = image_;
    if (!transparent_ || image_.isNull()) return;
    // The mask from createMaskFromColor sets the pixels of the transparent colour apart from the
    // rest, and its grayscale copy becomes the alpha channel of an ARGB copy.
    shown_ = image_.convertToFormat(QImage::Format_ARGB32);
    const QImage mask = image_.createMaskFromColor(transparentColor_.rgb(), Qt::MaskOutColor);
    shown_.setAlphaChannel(mask.convertToFormat(QImage::Format_Grayscale8));
}

QSize OwnerDrawButton::sizeHint() const {
    const QFontMetrics metrics(font());
    const QSize textSize = metrics.size(Qt::TextSingleLine, text());
    // Image, gap and text widths plus 16 pixels of padding, and 10 more in height; never smaller
    // than the plain push button's hint. Example: a 16-pixel image and 40-pixel text give 16 + 40
    // + 4 + 16 = 76.
    const int width = image_.width() + textSize.width() + kImageTextGap + 16;
    const int height = std::max(image_.height(), textSize.height()) + 10;
    return QSize(width, height).expandedTo(QPushButton::sizeHint());
}

void OwnerDrawButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect area = rect();
    const bool pressed = isDown();
    const bool focused = hasFocus();

    if (focused) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setBrush(Qt::NoBrush);
        // The one-pixel outline takes the outer edge, and everything after it is drawn inside.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        area.adjust(1, 1, -1, -1);
    }
    if (pressed) {
        painter.setPen(palette().color(QPalette::Dark));
        painter.setBrush(palette().color(QPalette::Button));
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        area.adjust(1, 1, -1, -1);
        // The content shrinks by a pixel and shifts one right and down, so the image and text seem
        // to sink while pressed.
        area.translate(1, 1);
    } else {
        QStyleOptionButton frame;
        frame.initFrom(this);
        frame.rect = area;
        // Focus is drawn by hand below, so the style is kept from drawing its own.
        frame.state &= ~QStyle::State_HasFocus;
        if (isEnabled()) frame.state |= QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButtonBevel, &frame, &painter, this);
    }

    // The image left of the text, the two centred as a group.
    const QFontMetrics metrics(font());
    const QSize textSize = metrics.size(Qt::TextSingleLine, text());
    // Centres image, gap and text together. Example: an 80-pixel area with a 16-pixel image and
    // 40-pixel text gives (80 - 60) / 2 = 10 pixels in from the left. A null image counts as width
    // 0.
    const int imageX = area.left() + (area.width() - (image_.width() + textSize.width() + kImageTextGap)) / 2;
    const int imageY = area.top() + (area.height() - image_.height()) / 2;
    if (!shown_.isNull()) painter.drawImage(imageX, imageY, shown_);
    const QRect textRect(imageX + image_.width() + kImageTextGap, area.top() + (area.height() - textSize.height()) / 2,
                         textSize.width(), textSize.height());
    const int textFlags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    painter.setFont(font());
    if (isEnabled()) {
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(textRect, textFlags, text());
    } else {
        // Embossed: the highlight one pixel right and down, the shadow over it in place.
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(textRect.translated(1, 1), textFlags, text());
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawText(textRect, textFlags, text());
    }

    if (focused) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // The focus rectangle sits 4 pixels inside the whole widget, not inside the shifted area.
        focus.rect = rect().adjusted(4, 4, -4, -4);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

} // namespace tracemill
