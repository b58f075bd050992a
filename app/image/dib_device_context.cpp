/*
 * Lets a CDib be drawn on. DrawingSurface expands the picture into a malloc'd 32-bit buffer that a
 * QImage wraps without copying, and DibDeviceContext paints on that image, then stores the pixels
 * back with StorePixels32 in Finish. The order of the base classes makes the surface exist before
 * ImageDeviceContext starts painting on it. CDib keeps one context in drawing_; BeginDraw reuses
 * it, and EndDraw finishes it and drops it.
 */
#include "app/image/dib_device_context.h"

#include <algorithm>

namespace tracemill {
namespace dib_detail {

DrawingSurface::DrawingSurface(const CDib& dib) {
    // An empty block leaves the buffer and image empty, so IsValid is false.
    if (!dib.GetHandle() || dib.GetWidth() < 1 || dib.GetHeight() < 1) return;
    const size_t count = size_t(dib.GetWidth()) * size_t(dib.GetHeight());
    buffer.reset(static_cast<uint32_t*>(std::malloc(count * sizeof(uint32_t))));
    if (!buffer) return;
    // The picture's pixels straight into the surface, without a copy between.
    if (!ExpandDibTo32Into(*dib.GetHandle(), std::span<uint32_t>(buffer.get(), count))) {
        buffer.reset();
        return;
    }
    pixels = std::span<uint32_t>(buffer.get(), count);
    // The QImage does not own the buffer; its lines are width*4 bytes with no padding.
    image = QImage(reinterpret_cast<uchar*>(buffer.get()), dib.GetWidth(), dib.GetHeight(), dib.GetWidth() * 4,
                   QImage::Format_RGB32);
}

} // namespace dib_detail

DibDeviceContext::DibDeviceContext(CDib& dib) : DrawingSurface(dib), ImageDeviceContext(image), dib_(dib) {}

DibDeviceContext::~DibDeviceContext() { Finish(); }

bool DibDeviceContext::Finish() {
    // Finish does its work only once, so the destructor running after EndDraw just returns true.
    if (finished_) return true;
    finished_ = true;
    // Painting is ended before the pixels are read back.
    end();
    if (image.isNull()) return false;
    return dib_.StorePixels32(pixels);
}

} // namespace tracemill

namespace tracemill {

// --- The members of CDib that draw into it.

DibDeviceContext* CDib::BeginDraw() {
    if (drawing_) return drawing_.get();
    auto context = std::make_shared<DibDeviceContext>(*this);
    // An invalid context is discarded, and drawing_ stays empty.
    if (!context->IsValid()) return nullptr;
    drawing_ = std::move(context);
    return drawing_.get();
}

bool CDib::EndDraw() {
    if (!drawing_) return false;
    // drawing_ is cleared before Finish, so a later BeginDraw starts a fresh context.
    std::shared_ptr<DibDeviceContext> context = std::move(drawing_);
    drawing_.reset();
    return context->Finish();
}

} // namespace tracemill
