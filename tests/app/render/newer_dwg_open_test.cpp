// DWG files of 2004 to 2018 open in the drawing object straight from their file, by the reader
// the conversion reads them with: no temporary file, no call of the conversion library. What the
// user sees stays what the open through a temporary 2000 file showed: each layout's picture and
// what it leaves out, the layouts, and the version the file names. The open's progress runs
// through the load and a Stop ends it; a damaged or encrypted file is refused for the reason
// every entry point gives.
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/convert/conversion_library.h"
#include "app/render/conversion_calls.h"
#include "app/render/raster_export.h"
#include "drawing_object_test_support.h"
#include "dwg2004_colour_edit.h"
#include "dwg_paged_writer.h"
#include "temp_folder.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/version_index.h"
#include "toolkit/write/save_driver.h"

namespace tracemill::test::newer_dwg_open {
namespace {

// A conversion library that counts its calls and converts nothing.
struct RefusingLibrary {
    static inline int calls = 0;
    static int convert(const char*, const char*, const char*, int, int, uint32_t) {
        ++calls;
        return kConvertWriteFailed;
    }
};

class NewerDwgOpen : public WhitePaperDrawingObjectTest {
protected:
    void SetUp() override {
        WhitePaperDrawingObjectTest::SetUp();
        RefusingLibrary::calls = 0;
        ownLibrary_ = SetConversionLibrary({RefusingLibrary::convert, nullptr, nullptr});
    }
    void TearDown() override {
        SetConversionLibrary(ownLibrary_);
        WhitePaperDrawingObjectTest::TearDown();
    }

    // Each layout of the open drawing (model space first) as a bitmap zoomed to its extents, and
    // what its picture left out.
    struct Views {
        std::vector<QImage> pictures;
        std::vector<std::string> notices;
    };
    Views viewsOf(CDrawingObject& drawing, const std::string& name) {
        Views views;
        for (int32_t layout = 0; layout < std::max(drawing.GetLayoutCount(), 1); ++layout) {
            if (drawing.GetLayoutCount() > 0) drawing.SetActiveLayout(layout);
            drawing.SaveViewState();
            const std::filesystem::path bmp = folder_.path() / (name + std::to_string(layout) + ".bmp");
            EXPECT_TRUE(ExportRasterImage(&drawing, 320, 240, 0, true, 1, 8, false, bmp.string())) << layout;
            views.pictures.push_back(QImage(QString::fromStdString(bmp.string())).convertToFormat(QImage::Format_RGB32));
            views.notices.push_back(drawing.TakeLeftOutNotice());
        }
        return views;
    }

    // Opens in `converted` the 2000 drawing the conversion writes of `path` (saved here as the
    // library saves it).
    void openConversion(const std::filesystem::path& path, CDrawingObject& converted) {
        const std::string twin = folder_ / "twin.dwg";
        SourceRefusal refusal;
        Drawing* drawing = LoadSourceDrawing(path.c_str(), refusal);
        ASSERT_NE(drawing, nullptr) << refusal.message;
        const int saved = wrSaveDrawing(drawing, twin.c_str(), kSaveFormatDwg, kVersionIndex2000, kSaveRealSwitch,
                                        kSaveDecimalPlaces, kSaveEntitySwitch, kSaveOldDxfFlag);
        dbFreeDrawing(drawing);
        ASSERT_TRUE(saved);
        ASSERT_EQ(converted.Open(twin.c_str(), nullptr, true, ""), kOpenDone) << converted.GetOpenFailure();
    }

    TempFolder folder_;

private:
    ConversionLibrary ownLibrary_{};
};

// The newer samples the sample walks read, and the largest newer drawing of extra/.
std::vector<std::filesystem::path> newerSamples(const std::filesystem::path& samples) {
    std::vector<std::filesystem::path> found;
    for (const char* folder : {"dwg", "newer"}) {
        for (const auto& entry : std::filesystem::directory_iterator(samples / folder)) {
            if (entry.path().extension() == ".dwg" && dbNewerDwgVersionIndex(dwgVersionText(entry.path().c_str())) >= 0)
                found.push_back(entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    found.push_back(samples / "extra/customKeyboard__pcb.dwg");
    return found;
}

// Every newer sample opens without the conversion library and tells the version its file names.
TEST_F(NewerDwgOpen, EveryNewerSampleOpensWithoutTheLibrary) {
    TM_REQUIRE_SAMPLES(samples);
    for (const std::filesystem::path& path : newerSamples(samples)) {
        SCOPED_TRACE(path.string());
        ASSERT_EQ(object().Open(path.c_str(), nullptr, true, ""), kOpenDone) << object().GetOpenFailure();
        EXPECT_EQ(RefusingLibrary::calls, 0);
        EXPECT_EQ(object().GetSourceVersionIndex(), dbNewerDwgVersionIndex(dwgVersionText(path.c_str())));
        EXPECT_GT(object().GetLayoutCount(), 0);
    }
}

// A drawing read straight from its file shows, layout by layout, the pixels and notices of the
// 2000 drawing its conversion writes (saved here as the library saves it, then opened): a 2013
// drawing of paper layouts with viewports, and the 2004 one whose LIGHT draws nothing. (The
// identity scripts hold every sample's exports to the same.)
TEST_F(NewerDwgOpen, ADrawingReadFromItsFileShowsThePicturesOfItsConversion) {
    TM_REQUIRE_SAMPLES(samples);
    for (const char* name : {"newer/AutoCAD__sample.dwg", "dwg/example_2004.dwg"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path path = samples / name;
        ASSERT_EQ(object().Open(path.c_str(), nullptr, true, ""), kOpenDone) << object().GetOpenFailure();
        const Views read = viewsOf(object(), "read");

        CDrawingObject converted;
        ASSERT_NO_FATAL_FAILURE(openConversion(path, converted));
        EXPECT_EQ(object().GetLayoutCount(), converted.GetLayoutCount());
        const Views twinViews = viewsOf(converted, "twin");
        ASSERT_EQ(read.pictures.size(), twinViews.pictures.size());
        for (size_t i = 0; i < read.pictures.size(); ++i) {
            EXPECT_FALSE(read.pictures[i].isNull()) << "layout " << i;
            EXPECT_TRUE(read.pictures[i] == twinViews.pictures[i]) << "layout " << i;
            EXPECT_EQ(read.notices[i], twinViews.notices[i]) << "layout " << i;
        }
    }
}

// A 2004 drawing whose LINE gives a true colour (the 2004 sample with one given anew: no sample
// of 2004 holds one) shows it in the colour the file gives in a bitmap export of a view on the
// LINE (of 24 bits then); the drawing without it has no pixel of that colour there.
TEST_F(NewerDwgOpen, AnEntitysTrueColourShowsInThePicture) {
    TM_REQUIRE_SAMPLES(samples);
    const std::filesystem::path source = samples / "dwg/example_2004.dwg";
    SourceRefusal refusal;
    Drawing* plain = LoadSourceDrawing(source.c_str(), refusal);
    ASSERT_NE(plain, nullptr) << refusal.message;
    Handle line;
    Point3 middle;
    for (const auto& node : *plain->modelSpace) {
        if (node.record.header.type != kEntityLine || !line.isNull()) continue;
        line = node.record.header.handle;
        const LineBody& body = node.record.bodyAs<LineBody>();
        middle = {(body.start.x + body.end.x) / 2.0, (body.start.y + body.end.y) / 2.0, 0.0};
    }
    dbFreeDrawing(plain);
    ASSERT_FALSE(line.isNull());
    const std::vector<uint8_t> edited = withEntityColour2004(readFileBytes(source), line, 0x8005, 0xC2FF8C00);
    ASSERT_FALSE(edited.empty());
    const std::string path = folder_.write(
        "orange.dwg", std::string_view(reinterpret_cast<const char*>(edited.data()), edited.size()));
    // The plan view of 300 x 300 units about the LINE's middle, as a bitmap: its orange pixels.
    auto orangePixels = [&](const std::filesystem::path& drawing, const std::string& name) {
        EXPECT_EQ(object().Open(drawing.c_str(), nullptr, true, ""), kOpenDone) << object().GetOpenFailure();
        ViewBlock view = object().GetView();
        view.target = {middle.x, middle.y, 0.0, 1.0};
        view.width = view.height = 300.0;
        object().SetView(view);
        object().SetLastViewSize(view.width, view.height);
        object().SaveViewState();
        const std::filesystem::path bmp = folder_.path() / (name + ".bmp");
        EXPECT_TRUE(ExportRasterImage(&object(), 400, 400, 0, false, kRasterBmp, 8, false, bmp.string()));
        const QImage picture = QImage(QString::fromStdString(bmp.string())).convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) n += (picture.pixel(x, y) & 0xFFFFFF) == 0xFF8C00;
        return n;
    };
    EXPECT_EQ(orangePixels(source, "plain"), 0);
    EXPECT_GT(orangePixels(path, "orange"), 50) << "the LINE " << dbHandleToHex(line);
}

// What the window shows of a drawing read straight from its file and what its saves before 2000
// write stay what its 2000 conversion gave: the layer list (a 2010 drawing's layer
// "*ADSK_CONSTRAINTS", a name only anonymous blocks take, listed as "_ADSK_CONSTRAINTS", the name
// every save writes for it) and the maintenance version of a 2000 file ($ACADMAINTVER, which an
// R14 DXF save passes on: a 2013 file's 57 is none of R14).
TEST_F(NewerDwgOpen, ADrawingReadFromItsFileKeepsTheNamesAndVersionOfItsConversion) {
    TM_REQUIRE_SAMPLES(samples);
    struct Case {
        const char* name;
        const char* renamedLayer;  // a layer listed under the name its saves write, or null
    };
    const Case cases[] = {
        {"newer/DropletGeneratorAndTrap__DropletGeneratorAndTrapMask2010.dwg", "_ADSK_CONSTRAINTS"},
        {"newer/AutoCAD__sample.dwg", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = samples / c.name;
        ASSERT_EQ(object().Open(path.c_str(), nullptr, true, ""), kOpenDone) << object().GetOpenFailure();
        CDrawingObject converted;
        ASSERT_NO_FATAL_FAILURE(openConversion(path, converted));

        std::vector<LayerListRow> read, twinRows;
        object().FillLayerList(&read);
        converted.FillLayerList(&twinRows);
        EXPECT_EQ(read, twinRows);
        for (const LayerListRow& row : read) EXPECT_FALSE(row.name.starts_with("*")) << row.name;
        if (c.renamedLayer) {
            EXPECT_TRUE(std::ranges::any_of(read, [&](const LayerListRow& row) { return row.name == c.renamedLayer; }));
        }
        ASSERT_NE(object().GetDrawing()->header, nullptr);
        EXPECT_EQ(object().GetDrawing()->header->acadmaintver, converted.GetDrawing()->header->acadmaintver);
    }
}

// The open's progress comes from the load of the file itself, and a Stop during it ends the
// open: nothing stays open and no conversion was asked for; the next open reads the file whole.
std::vector<int> gPercents;
int gStopAt = -1;
void noteProgress(int percent) {
    gPercents.push_back(percent);
    if (gStopAt >= 0 && percent >= gStopAt && gSystemContext) gSystemContext->continueFlag = 0;
}

TEST_F(NewerDwgOpen, AStopDuringTheLoadEndsTheOpen) {
    TM_REQUIRE_SAMPLES(samples);
    const std::filesystem::path path = samples / "newer/AutoCAD__sample.dwg";
    openFixture("model_lines.dxf");
    gPercents.clear();
    gStopAt = 30;
    EXPECT_EQ(object().Open(path.c_str(), noteProgress, true, ""), kOpenUnreadable);
    EXPECT_EQ(object().GetOpenFailure(), "the open was stopped");
    EXPECT_EQ(object().IsOpen(), 0);
    EXPECT_EQ(object().GetDrawing(), nullptr);
    EXPECT_EQ(RefusingLibrary::calls, 0);
    ASSERT_FALSE(gPercents.empty());
    EXPECT_LT(gPercents.back(), 100);

    gPercents.clear();
    gStopAt = -1;
    ASSERT_EQ(object().Open(path.c_str(), noteProgress, true, ""), kOpenDone) << object().GetOpenFailure();
    EXPECT_EQ(RefusingLibrary::calls, 0);
    EXPECT_TRUE(std::is_sorted(gPercents.begin(), gPercents.end()));
    ASSERT_FALSE(gPercents.empty());
    EXPECT_EQ(gPercents.back(), 100);
}

// A newer file that cannot be read (cut short, or encrypted: opened with a password all the
// same) is refused for what the reader found there and the version it names, as tmdump, tmsave
// and the conversions refuse it; the password stays the open's, for its references.
TEST_F(NewerDwgOpen, ADamagedOrEncryptedFileIsRefusedForTheReasonOfEveryEntryPoint) {
    TM_REQUIRE_SAMPLES(samples);
    const std::vector<uint8_t> whole = readFileBytes(samples / "newer/infer__sample.dwg");
    ASSERT_GT(whole.size(), 0x2000u);
    PagedTestOptions encrypted;
    encrypted.securityFlags = 1;
    const std::vector<uint8_t> locked =
        writePagedContainer({{"AcDb:Header", std::vector<uint8_t>(600, 3), true, 0x7400}}, encrypted);
    struct Case {
        const char* name;
        std::string bytes;
        std::string reasonPart;
    };
    const Case cases[] = {
        {"cut.dwg", std::string(whole.begin(), whole.begin() + 0x2000), "\"AC1021\""},
        {"encrypted.dwg", std::string(locked.begin(), locked.end()), "(error 332)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder_.write(c.name, c.bytes);
        SourceRefusal refusal;
        ASSERT_EQ(LoadSourceDrawing(path.c_str(), refusal), nullptr);
        const std::string reason = refusal.message.substr(path.size() + 2);
        EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << reason;
        EXPECT_TRUE(reason.ends_with("a version read through the conversion library")) << reason;
        openFixture("model_lines.dxf");
        EXPECT_EQ(object().Open(path.c_str(), nullptr, true, "secret"), int16_t(kConvertSourceRefused));
        EXPECT_EQ(object().GetOpenFailure(), reason);
        EXPECT_EQ(object().IsOpen(), 0);
        EXPECT_EQ(object().GetDrawing(), nullptr);
        EXPECT_EQ(object().GetPassword(), "secret");
        EXPECT_EQ(RefusingLibrary::calls, 0);
    }
}

} // namespace
} // namespace tracemill::test::newer_dwg_open
