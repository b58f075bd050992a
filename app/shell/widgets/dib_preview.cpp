/*
 * Keeps one off-screen image that the owner remakes with CreateImage and draws into between
 * BeginImageDraw and EndImageDrawAndRedraw; paintEvent stretches it over the whole widget.
 */
#include "app/shell/widgets/dib_preview.h"

#include <QPainter>

#include "app/image/dib_device_context.h"

namespace tracemill {

DibPreview::DibPreview(QWidget* parent) : QWidget(parent) {}

DibPreview::~DibPreview() { image_.EndDraw(); }

bool DibPreview::CreateImage(int width, int height, int bitCount) {
    image_.EndDraw();
    image_.Destroy();
    // Any open drawing is ended before the old image goes; a zero size or a failed create destroys
    // again, so no half-made image is left.
    if (width <= 0 || height <= 0 || !image_.Create(width, height, bitCount)) {
        image_.Destroy();
        return false;
    }
    return true;
}

DibDeviceContext* DibPreview::BeginImageDraw() { return image_.BeginDraw(); }

void DibPreview::EndImageDrawAndRedraw() {
    image_.EndDraw();
    repaint();
}

void DibPreview::paintEvent(QPaintEvent*) {
    if (image_.IsEmpty()) return;
    const QImage picture = image_.GetBitmap();
    if (picture.isNull()) return;
    QPainter painter(this);
    painter.drawImage(rect(), picture);
}

} // namespace tracemill
