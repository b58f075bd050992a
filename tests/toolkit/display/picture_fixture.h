// The fixture of the picture tests: each drawing of tests/data/pictures read from its DXF and
// from the DWG our writer makes of it (of 2000, or of R12 for a fixture named "..._r12.dxf"),
// drawn through the recording hook set.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "temp_folder.h"
#include "test_paths.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/core/view_block.h"
#include "toolkit/display/display_access.h"
#include "toolkit/display/display_interface.h"
#include "toolkit/display/hook_sets/hook_recorder.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/write/save_driver.h"
#include "toolkit_fixture.h"

namespace tracemill::test {

inline constexpr int16_t kPictureVersion2000 = 7;
inline constexpr int16_t kPictureVersionR12 = 4;

struct PictureDrawingDeleter {
    void operator()(Drawing* d) const { dbFreeDrawing(d); }
};

class PictureFixture : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        dbSetDisplayListMode(0);
        dbSetAlignTextFlag(1);  // as every host of the program sets it
        recorder.install();
    }
    void TearDown() override {
        recorder.uninstall();
        drawings.clear();
        ToolkitTest::TearDown();
    }

    // The fixture read from its DXF (in tests/data/`folder`), and from the DWG that our writer
    // makes of it.
    std::vector<std::pair<std::string, Drawing*>> readBoth(const std::string& name,
                                                           const std::string& folder = "pictures") {
        std::vector<std::pair<std::string, Drawing*>> out;
        const std::string dxf = (testDataDir() / folder / name).string();
        Drawing* fromDxf = keep(rdOpenDrawing(dxf.c_str(), kOpenOrdinary, 0));
        EXPECT_NE(fromDxf, nullptr) << name;
        if (!fromDxf) return out;
        out.emplace_back(name, fromDxf);
        const std::string dwg = scratch / (name + ".dwg");
        const int16_t version = name.ends_with("_r12.dxf") ? kPictureVersionR12 : kPictureVersion2000;
        EXPECT_EQ(wrSaveDrawing(fromDxf, dwg.c_str(), 0, version, kSaveRealSwitch, kSaveDecimalPlaces,
                                kSaveEntitySwitch, kSaveOldDxfFlag),
                  1)
            << name;
        Drawing* fromDwg = keep(rdOpenDrawing(dwg.c_str(), kOpenOrdinary, 0));
        EXPECT_NE(fromDwg, nullptr) << name << " through DWG";
        if (fromDwg) out.emplace_back(name + " through DWG", fromDwg);
        return out;
    }
    Drawing* keep(Drawing* d) {
        if (d) drawings.emplace_back(d);
        return d;
    }

    // Draws the drawing with the world square of `size` centred on `centre` on a device of
    // `pixels` square, and returns the recorded lines.
    std::vector<std::string> draw(Drawing* d, Point2 centre, double size, int pixels) {
        ViewBlock view;
        const HostRect rect{0, 0, pixels, pixels};
        EXPECT_EQ(genBeginDisplay(d, view, rect, nullptr, nullptr), 1);
        view.target = {centre.x, centre.y, 0.0, 1.0};
        view.direction = {0.0, 0.0, 1.0, 0.0};
        view.up = {0.0, 1.0, 0.0, 0.0};
        view.width = view.height = size;
        genPrepareView(d, view, rect, nullptr);
        recorder.clear();
        EXPECT_EQ(genDrawDrawing(d), 1);
        return recorder.lines();
    }
    // Draws the drawing in the view it stores, on a device of `width` x `height`.
    std::vector<std::string> drawAsStored(Drawing* d, int width, int height) {
        ViewBlock view;
        const HostRect rect{0, 0, width, height};
        EXPECT_EQ(genBeginDisplay(d, view, rect, nullptr, nullptr), 1);
        genPrepareView(d, view, rect, nullptr);
        recorder.clear();
        EXPECT_EQ(genDrawDrawing(d), 1);
        return recorder.lines();
    }
    static Point2 device(Drawing* d, Point2 world) {
        Point2 out;
        EXPECT_EQ(dbWorldToDevice(d, {world.x, world.y, 0.0}, out), 1);
        return out;
    }

    HookRecorder recorder;
    TempFolder scratch;
    std::vector<std::unique_ptr<Drawing, PictureDrawingDeleter>> drawings;
};

} // namespace tracemill::test
