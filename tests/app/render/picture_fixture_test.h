// A picture fixture of tests/data/pictures open on white paper, its display list kept, and the
// window's picture of it: the base of the tests that look at what a kind of fill gives in the
// window, the bitmap export and the print.
#pragma once

#include <QImage>

#include <string>

#include "drawing_object_test_support.h"
#include "platform/gdi/image_device_context.h"

namespace tracemill::test {

class PictureFixtureTest : public WhitePaperDrawingObjectTest {
protected:
    void SetUp() override {
        WhitePaperDrawingObjectTest::SetUp();
        ASSERT_EQ(dbHostStartup(), 1);
        dbSetDisplayListMode(1);
    }
    void TearDown() override {
        WhitePaperDrawingObjectTest::TearDown();
        dbHostShutdown();
    }

    // Opens the fixture and saves its view, which the exports and the print return to.
    void openPictureFixture(const std::string& name) {
        const std::string path = (testDataDir() / "pictures" / name).string();
        ASSERT_EQ(object().Open(path.c_str(), nullptr, true, ""), 0);
        object().SaveViewState();
    }

    // The window's picture of the drawing in its current view.
    QImage window(int width, int height) {
        QImage image = filledImage(width, height, 0xFFFFFF);
        gdi::ImageDeviceContext dc(image);
        object().DrawToDC(&dc, width, height, false, false, false, 0);
        dc.end();
        return image;
    }
};

} // namespace tracemill::test
