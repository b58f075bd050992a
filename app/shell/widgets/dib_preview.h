// A picture box that shows an off-screen image stretched over its whole area (the drawing
// preview of the open dialog). Its owner makes the image, draws into it and the box shows
// the result at once.
#pragma once

#include <QWidget>

#include "app/image/dib.h"

namespace tracemill {

class DibDeviceContext;

class DibPreview : public QWidget {
public:
    explicit DibPreview(QWidget* parent = nullptr);
    ~DibPreview() override;

    // Makes the image anew (as CDib::Create makes it); false, with no image, when it cannot be made.
    bool CreateImage(int width, int height, int bitCount);
    // A device context drawing into the image (null without one); the same until
    // EndImageDrawAndRedraw.
    DibDeviceContext* BeginImageDraw();
    // Stores what was drawn and repaints the box at once.
    void EndImageDrawAndRedraw();

    CDib& Image() { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CDib image_;
};

} // namespace tracemill
