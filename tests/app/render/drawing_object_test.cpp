// The drawing object's open with the conversion fallback, its save of the drawing in memory
// with the toolkit writer, and the preview of the open dialog.
#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "app/image/dib.h"
#include "app/render/conversion_calls.h"
#include "app/render/hook_sets.h"
#include "app/convert/conversion_library.h"
#include "drawing_object_test_support.h"
#include "render_test_support.h"
#include "unprivileged.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/core/symbol_tables.h"
#include "toolkit/display/display_interface.h"
#include "toolkit/read/drawing_loader.h"

namespace tracemill::test {
namespace {

// One call the conversion library received: the paths it was given, and the version code and
// format it was asked for. An open that falls back to conversion is expected to ask for version
// code 8 and format 1.
struct ConversionCall {
    std::string source;
    std::string target;
    int versionCode = 0;
    int format = 0;
};

// A conversion library that records its calls and answers from a queue (failing with 5 once
// the queue is empty); a call answered with 0 writes `convertedBytes` to the target.
struct ConversionRecorder {
    // The recorder state is static so that the plain function pointer handed to
    // SetConversionLibrary can reach it. It outlives each test, which is why SetUp clears all
    // three members.
    static inline std::vector<ConversionCall> calls;
    static inline std::deque<int> results;
    static inline std::string convertedBytes;

    // Matches the library's conversion slot and ignores the second and last arguments. Each call
    // takes its answer from the front of the queue and answers 5 once the queue is empty. For
    // example, with results = {0} the first call returns 0 and writes the target, and a second
    // call returns 5 and writes nothing.
    static int convert(const char* source, const char*, const char* target, int versionCode, int format,
                       uint32_t) {
        calls.push_back({source, target, versionCode, format});
        const int result = results.empty() ? 5 : results.front();
        if (!results.empty()) results.pop_front();
        // The file is written only for an answer of 0, so the object finds a converted file
        // exactly when the library reports success. The temporary stream closes at the end of this
        // statement, so the bytes are on disk before the call returns.
        if (result == 0) std::ofstream(target, std::ios::binary) << convertedBytes;
        return result;
    }
};

// One call to the toolkit writer. tileMode is read from the drawing's header at the moment of the
// call, so a test can compare what the writer saw with what the object holds afterwards.
struct WriterCall {
    std::string target;
    uint8_t format = 0;
    int16_t versionIndex = 0;
    int16_t tileMode = 0;
    std::vector<int> extra;
};

// A toolkit writer that records what it was given and the drawing's TILEMODE at the call.
struct WriterRecorder {
    static inline std::vector<WriterCall> calls;
    static inline bool throws = false;

    // Records the trailing arguments a4 to a7 in order as `extra`. The call is recorded before it
    // throws, so a throwing save still appears in `calls`; otherwise it reports 1.
    static int save(Drawing* drawing, const char* path, uint8_t format, int16_t versionIndex, int16_t a4, int16_t a5,
                    int16_t a6, uint8_t a7) {
        calls.push_back({path, format, versionIndex, dbGetHeaderBlock(drawing)->tilemode, {a4, a5, a6, a7}});
        if (throws) throw std::runtime_error("writer failed");
        return 1;
    }
};

// Puts both recorders in place for every test and keeps the values the setters return. TearDown
// hands those values back to the same setters, so a test that called useOwnLibrary or useOwnWriter
// ends in the same state.
class DrawingObjectOpen : public DrawingObjectTest {
protected:
    // The static recorder state is cleared before the recorders are installed, so counts and
    // queues never carry over from an earlier test.
    void SetUp() override {
        DrawingObjectTest::SetUp();
        ConversionRecorder::calls.clear();
        ConversionRecorder::results.clear();
        ConversionRecorder::convertedBytes.clear();
        WriterRecorder::calls.clear();
        WriterRecorder::throws = false;
        ownLibrary_ = SetConversionLibrary({ConversionRecorder::convert, nullptr, nullptr});
        ownWriter_ = SetDrawingWriter(WriterRecorder::save);
    }
    void TearDown() override {
        SetConversionLibrary(ownLibrary_);
        SetDrawingWriter(ownWriter_);
        DrawingObjectTest::TearDown();
    }
    // For tests that need real conversion or real files. Each helper reinstalls the value saved in
    // SetUp, replacing the recorder for the rest of the test.
    void useOwnLibrary() { SetConversionLibrary(ownLibrary_); }
    void useOwnWriter() { SetDrawingWriter(ownWriter_); }

private:
    ConversionLibrary ownLibrary_{};
    DrawingWriter ownWriter_ = nullptr;
};

// A file the toolkit reads directly must not reach the conversion library at all. That means no
// recorded call and an unchanged conversion serial.
TEST_F(DrawingObjectOpen, ADrawingTheToolkitReadsOpensWithoutTheLibrary) {
    const uint32_t serial = GetConversionSerial();
    EXPECT_EQ(object().Open(renderFixture("two_layouts_2000.dxf").c_str(), nullptr, true, ""), 0);
    EXPECT_EQ(object().IsOpen(), 1);
    EXPECT_NE(object().GetDrawing(), nullptr);
    EXPECT_TRUE(ConversionRecorder::calls.empty());
    EXPECT_EQ(GetConversionSerial(), serial);
    EXPECT_EQ(object().GetSourcePath(), renderFixture("two_layouts_2000.dxf"));
}

// Counts entity begins through the hook. Each measurement resets it to 0 first, and
// countEntityBegin ignores both of its arguments.
int gEntitiesBegun = 0;
void countEntityBegin(const EntityBeginInfo&, HostWord) { ++gEntitiesBegun; }

// Opening walks the drawing once to settle its view: a drawing of layouts (version 2000 on) in
// the pass that makes its layout current, an older one in a pass of its own when asked to.
TEST_F(DrawingObjectOpen, OpeningWalksTheDrawingOnce) {
    const struct {
        const char* fixture;
        bool drawNow;
        int passes;
    } cases[] = {{"model_lines.dxf", true, 1},    {"model_lines.dxf", false, 1}, {"two_layouts_2000.dxf", true, 1},
                 {"paper_r12.dxf", true, 1},      {"paper_r12.dxf", false, 0}};
    // The entities a pass begins, from a drawing opened without a pass of its own.
    std::map<std::string, int> perPass;
    // First measures how many entities one walk of each fixture begins. Each fixture is opened
    // without a pass of its own and walked once with genDrawDrawing under the Null hook set, and
    // Screen is reinstalled afterwards. The cases below must then count a whole number of such
    // walks.
    for (const char* fixture : {"model_lines.dxf", "two_layouts_2000.dxf", "paper_r12.dxf"}) {
        ASSERT_EQ(object().Open(renderFixture(fixture).c_str(), nullptr, false, ""), 0) << fixture;
        dbSetEntityBeginHook(countEntityBegin);
        gEntitiesBegun = 0;
        InstallHookSet(HookSet::Null);
        genDrawDrawing(object().GetDrawing());
        InstallHookSet(HookSet::Screen);
        dbSetEntityBeginHook(nullptr);
        perPass[fixture] = gEntitiesBegun;
        ASSERT_GT(gEntitiesBegun, 0) << fixture;
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + (c.drawNow ? " drawn now" : " not drawn"));
        // The hook is set only around Open, so only entities begun by the open are counted. For
        // example, both model_lines cases expect exactly perPass["model_lines.dxf"], while
        // paper_r12 opened without drawing expects 0.
        dbSetEntityBeginHook(countEntityBegin);
        gEntitiesBegun = 0;
        const int16_t opened = object().Open(renderFixture(c.fixture).c_str(), nullptr, c.drawNow, "");
        dbSetEntityBeginHook(nullptr);
        ASSERT_EQ(opened, 0);
        EXPECT_EQ(gEntitiesBegun, c.passes * perPass[c.fixture]);
    }
}

// Bytes the toolkit refuses send the open through the library. The queue answers 0 and the library
// writes linesDxf(3), so the opened drawing must hold three model-space entities.
TEST_F(DrawingObjectOpen, AFileTheToolkitRefusesIsReadFromTheLibrarysConversion) {
    ScratchFolder folder("open-converted");
    const std::string refused = (folder / "refused.dwg").string();
    std::ofstream(refused, std::ios::binary) << "not a drawing";
    ConversionRecorder::results = {0};
    ConversionRecorder::convertedBytes = linesDxf(3);
    const uint32_t serial = GetConversionSerial();
    const std::vector<std::string> before = programTemporaryFiles();

    // The password given to Open is kept and read back by GetPassword, even though no password is
    // needed to read the converted file.
    EXPECT_EQ(object().Open(refused.c_str(), nullptr, false, "secret"), 0);
    ASSERT_EQ(ConversionRecorder::calls.size(), 1u);
    EXPECT_EQ(ConversionRecorder::calls[0].source, refused);
    EXPECT_EQ(ConversionRecorder::calls[0].versionCode, 8);
    EXPECT_EQ(ConversionRecorder::calls[0].format, 1);
    EXPECT_EQ(GetConversionSerial(), serial + 1);
    // The converted target must be gone once the open has read it, and the program's temporary
    // files must be unchanged.
    EXPECT_FALSE(std::filesystem::exists(ConversionRecorder::calls[0].target));
    EXPECT_EQ(programTemporaryFiles(), before);
    EXPECT_EQ(object().IsOpen(), 1);
    EXPECT_EQ(dbListCount(object().GetDrawing()->modelSpace), 3);
    EXPECT_EQ(object().GetPassword(), "secret");
}

// Each failure must close a drawing that was open before. A library refusal passes its own code
// (7) through as Open's result, while a converted file that still cannot be read gives 1.
TEST_F(DrawingObjectOpen, FailuresLeaveTheObjectClosedAndNoTemporaryFile) {
    ScratchFolder folder("open-failed");
    const std::string refused = (folder / "refused.dwg").string();
    std::ofstream(refused, std::ios::binary) << "not a drawing";
    const std::vector<std::string> before = programTemporaryFiles();
    struct Case {
        const char* name;
        int libraryResult;
        const char* convertedBytes;
        int16_t expected;
    };
    const Case cases[] = {
        {"the library refuses", 7, "", 7},
        {"the converted file cannot be read", 0, "still not a drawing", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An open drawing first, so that the failure must close it.
        openFixture("model_lines.dxf");
        ConversionRecorder::results = {c.libraryResult};
        ConversionRecorder::convertedBytes = c.convertedBytes;
        EXPECT_EQ(object().Open(refused.c_str(), nullptr, true, ""), c.expected);
        EXPECT_EQ(object().IsOpen(), 0);
        EXPECT_EQ(object().GetDrawing(), nullptr);
        EXPECT_EQ(programTemporaryFiles(), before);
    }
}

// A stored view of zero size becomes 1 by 1, both in the view and in the last applied view size.
TEST_F(DrawingObjectOpen, AViewWithoutSizeGetsTheSizeOne) {
    openFixture("view_size_zero.dxf");
    EXPECT_EQ(object().GetView().width, 1.0);
    EXPECT_EQ(object().GetView().height, 1.0);
    EXPECT_EQ(object().GetLastViewWidth(), 1.0);
    EXPECT_EQ(object().GetLastViewHeight(), 1.0);
}

// A drawing whose code page is 0 is read as code page 12. The second drawing shows that a stored
// non-zero code page is kept rather than replaced by 12.
TEST_F(DrawingObjectOpen, ADrawingWithoutCodePageIsReadInCodePageTwelve) {
    openFixture("codepage_zero.dxf");
    EXPECT_EQ(object().GetHeaderBlock()->dwgcodepage, 12);
    CDrawingObject named;
    ASSERT_EQ(named.Open(renderFixture("two_layouts_2000.dxf").c_str(), nullptr, false, ""), 0);
    EXPECT_NE(named.GetHeaderBlock()->dwgcodepage, 0);
    EXPECT_NE(named.GetHeaderBlock()->dwgcodepage, 12);
}

// The empty drawing is freed by the test itself through dbFreeDrawing.
TEST_F(DrawingObjectOpen, AnEmptyDrawingIsA2000DrawingInCodePageTwelve) {
    CDrawingObject empty;
    ASSERT_TRUE(empty.CreateEmptyDrawing());
    EXPECT_EQ(dbGetVersionIndex(empty.GetDrawing()), kVersionIndex2000);
    EXPECT_EQ(dbGetHeaderBlock(empty.GetDrawing())->dwgcodepage, 12);
    dbFreeDrawing(empty.GetDrawing());
}

// Uses the real library so that files the toolkit refuses are converted. The one sample named
// r1.4_entities.dwg must fail and leave the object closed; every other sample must open.
TEST_F(DrawingObjectOpen, EverySampleOpensWithItsLayoutsOrFailsCleanly) {
    TM_REQUIRE_SAMPLES(samples);
    useOwnLibrary();
    for (const char* folder : {"dwg", "dxf"}) {
        for (const auto& entry : std::filesystem::directory_iterator(samples / folder)) {
            const std::string name = entry.path().filename().string();
            SCOPED_TRACE(name);
            CDrawingObject drawing;
            const int16_t result = drawing.Open(entry.path().c_str(), nullptr, true, "");
            if (name == "r1.4_entities.dwg") {
                EXPECT_NE(result, 0);
                EXPECT_EQ(drawing.IsOpen(), 0);
                continue;
            }
            ASSERT_EQ(result, 0);
            std::vector<std::string> names;
            // GetLayoutNames fills `names` and returns the current layout's index, which must fall
            // inside that list.
            const int32_t current = drawing.GetLayoutNames(&names);
            // Model space at least: an empty paper layout is not listed.
            EXPECT_GE(names.size(), 1u);
            EXPECT_GE(current, 0);
            EXPECT_LT(size_t(current), names.size());
        }
    }
}

// A DWG sample must yield a bitmap with a positive width and height. A DXF fixture makes
// LoadDrawingPreview return false and leaves its bitmap empty.
TEST_F(DrawingObjectOpen, ThePreviewOfADrawingFillsTheBitmap) {
    TM_REQUIRE_SAMPLES(samples);
    useOwnLibrary();
    CDib dib;
    EXPECT_TRUE(object().LoadDrawingPreview((samples / "dwg/example_2000.dwg").c_str(), &dib));
    EXPECT_FALSE(dib.IsEmpty());
    EXPECT_GT(dib.GetWidth(), 0);
    EXPECT_GT(dib.GetHeight(), 0);
    CDib none;
    EXPECT_FALSE(object().LoadDrawingPreview(renderFixture("model_lines.dxf").c_str(), &none));
    EXPECT_TRUE(none.IsEmpty());
}

// Version indexes 0 to 7 reach the writer. Indexes 8, -1 and 12 are refused before it with the
// fixed message. asDxf selects writer format 1, otherwise 0.
TEST_F(DrawingObjectOpen, SaveAsWritesTheDrawingInMemoryWithTheWriterAndNeverTheLibrary) {
    openFixture("two_layouts_2000.dxf");
    struct Case {
        const char* name;
        bool asDxf;
        int16_t versionIndex;
        bool written;  // false: refused before the writer
    };
    const Case cases[] = {
        {"2000 DWG", false, 7, true},         {"R14 DXF", true, 6, true},   {"R12 DWG", false, 4, true},
        {"oldest DXF", true, 0, true},        {"2004 DWG", false, 8, false}, {"2004 DXF", true, 8, false},
        {"negative", false, -1, false},       {"far beyond", true, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriterRecorder::calls.clear();
        // The four numbers after the version pass through to the writer's a4 to a7 unchanged,
        // giving extra = {1, 6, 0, 1}. SaveAs returns 1 only when it reached the writer.
        EXPECT_EQ(object().SaveAs("/tmp/target.dwg", c.asDxf, c.versionIndex, 1, 6, 0, 1, nullptr), c.written ? 1 : 0);
        if (!c.written) {
            EXPECT_TRUE(WriterRecorder::calls.empty());
            EXPECT_EQ(object().GetSaveFailure(), "only the versions AC1002 to AC1015 can be written");
            continue;
        }
        EXPECT_EQ(object().GetSaveFailure(), "");
        ASSERT_EQ(WriterRecorder::calls.size(), 1u);
        EXPECT_EQ(WriterRecorder::calls[0].target, "/tmp/target.dwg");
        EXPECT_EQ(WriterRecorder::calls[0].format, c.asDxf ? 1 : 0);
        EXPECT_EQ(WriterRecorder::calls[0].versionIndex, c.versionIndex);
        EXPECT_EQ(WriterRecorder::calls[0].extra, (std::vector<int>{1, 6, 0, 1}));
    }
    EXPECT_TRUE(ConversionRecorder::calls.empty()) << "the source file is not converted again";

    // The named form hands the writer the same values; its defaults are the save command's.
    WriterRecorder::calls.clear();
    // The first Save relies on the defaults and must hand the writer the kSave constants. The
    // second call changes only decimalPlaces to 6 and must give {1, 6, 0, 1}, which ties the other
    // three defaults to 1, 0 and 1.
    CDrawingObject::SaveOptions options;
    options.asDxf = true;
    options.versionIndex = 6;
    EXPECT_EQ(object().Save("/tmp/target.dxf", options), 1);
    options.decimalPlaces = 6;
    EXPECT_EQ(object().Save("/tmp/target.dxf", options), 1);
    ASSERT_EQ(WriterRecorder::calls.size(), 2u);
    EXPECT_EQ(WriterRecorder::calls[0].format, 1);
    EXPECT_EQ(WriterRecorder::calls[0].versionIndex, 6);
    EXPECT_EQ(WriterRecorder::calls[0].extra,
              (std::vector<int>{kSaveRealSwitch, kSaveDecimalPlaces, kSaveEntitySwitch, kSaveOldDxfFlag}));
    EXPECT_EQ(WriterRecorder::calls[1].extra, (std::vector<int>{1, 6, 0, 1}));

    // A never-opened object refuses the save with "no drawing is open" before anything is written.
    CDrawingObject closed;
    EXPECT_EQ(closed.SaveAs("/tmp/target.dwg", false, 7, 1, 6, 0, 1, nullptr), 0);
    EXPECT_EQ(closed.GetSaveFailure(), "no drawing is open");
}

// The open kept TILEMODE 1. Making layout 1 current sets the header to 0, yet the writer must see
// 1 and the header must read 0 again after the save.
TEST_F(DrawingObjectOpen, TheWriterSavesWithTheTileModeOfTheOpen) {
    openFixture("two_layouts_2000.dxf");
    ASSERT_EQ(object().GetKeptTileMode(), 1);
    object().SetActiveLayout(1);
    ASSERT_EQ(object().GetHeaderBlock()->tilemode, 0);

    EXPECT_EQ(object().SaveAs("/tmp/target.dwg", false, 7, 1, 6, 0, 1, nullptr), 1);
    ASSERT_EQ(WriterRecorder::calls.size(), 1u);
    EXPECT_EQ(WriterRecorder::calls[0].tileMode, 1);
    EXPECT_EQ(object().GetHeaderBlock()->tilemode, 0);

    // When the writer throws, the exception leaves SaveAs. The header's TILEMODE must still be
    // back at 0, so it is restored on that path too.
    WriterRecorder::throws = true;
    EXPECT_THROW(object().SaveAs("/tmp/target.dxf", true, 7, 1, 6, 0, 1, nullptr), std::runtime_error);
    ASSERT_EQ(WriterRecorder::calls.size(), 2u);
    EXPECT_EQ(WriterRecorder::calls[1].format, 1);
    EXPECT_EQ(WriterRecorder::calls[1].tileMode, 1);
    EXPECT_EQ(object().GetHeaderBlock()->tilemode, 0);
}

// Reads the whole file in binary mode into a string, so that the locked file's bytes can be
// compared exactly.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A target the writer cannot make fails with the system's reason, and a file already there
// keeps every byte.
TEST_F(DrawingObjectOpen, ABadTargetFailsWithTheReasonAndLeavesTheOldFile) {
    // Uses the real writer, so the failure reasons come from the file system. The substring "s a
    // directory" matches the reason whether or not it begins with a capital letter.
    useOwnWriter();
    openFixture("model_lines.dxf");
    ScratchFolder folder("save-as-bad");
    std::filesystem::create_directory(folder / "plan.dwg");
    std::filesystem::create_directory(folder / "locked");
    const std::string old = "the old drawing";
    std::ofstream(folder / "locked" / "plan.dxf", std::ios::binary) << old;
    // The folder `locked` loses its write permission while plan.dxf itself stays writable. Only
    // the folder's permission can therefore refuse the save.
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    std::filesystem::permissions(folder / "locked", std::filesystem::perms(0555));
    std::filesystem::permissions(folder / "locked" / "plan.dxf", std::filesystem::perms(0666));

    struct Case {
        const char* name;
        std::filesystem::path target;
        const char* reason;
    } const cases[] = {
        {"missing folder", folder / "gone" / "plan.dxf", "No such file or directory"},
        {"a folder's name", folder / "plan.dwg", "s a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(object().SaveAs(c.target.c_str(), true, 7, 1, 6, 0, 1, nullptr), 0);
        EXPECT_NE(object().GetSaveFailure().find(c.reason), std::string::npos) << object().GetSaveFailure();
        EXPECT_EQ(object().IsOpen(), 1);
    }
    // The failed save onto a folder's name must leave that folder in place and empty.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "plan.dwg"));
    EXPECT_TRUE(std::filesystem::is_empty(folder / "plan.dwg"));

    // In a folder the user may not write into, the old file stays as it was.
    const std::string locked = (folder / "locked" / "plan.dxf").string();
    // The save runs inside the lambda given to Unprivileged. It must both fail and report
    // "Permission denied", and the result is compared with 1.
    EXPECT_EQ(Unprivileged([&] {
                  return object().SaveAs(locked.c_str(), true, 7, 1, 6, 0, 1, nullptr) == 0 &&
                         object().GetSaveFailure().find("Permission denied") != std::string::npos;
              }),
              1);
    EXPECT_EQ(fileBytes(locked), old);
    // Only plan.dwg and locked should remain at the top of the scratch folder. A missing-folder
    // save must not create "gone", and no temporary file may be left.
    EXPECT_EQ(folder.Files().size(), 2u) << "no temporary file is left";
}

// The edits made in the window reach the file, and the drawing's own file can be the target:
// the drawing stays open and the file reads back with the edits.
TEST_F(DrawingObjectOpen, SaveAsOverItsOwnFileKeepsTheDrawingOpenWithItsEdits) {
    // Works on a copy in a scratch folder, because the first save overwrites the very file that
    // was opened. The last layer is renamed through the layer list so the edit lives only in
    // memory.
    useOwnWriter();
    ScratchFolder folder("save-as-own");
    const std::filesystem::path own = folder / "two_layouts.dxf";
    std::filesystem::copy_file(renderFixture("two_layouts_2000.dxf"), own);
    ASSERT_EQ(object().Open(own.c_str(), nullptr, true, ""), 0);
    std::vector<LayerListRow> rows;
    object().FillLayerList(&rows);
    ASSERT_FALSE(rows.empty());
    const std::string renamed = "RENAMED_IN_WINDOW";
    const std::string before = rows.back().name;
    rows.back().name = renamed;
    object().ApplyLayerList(rows);

    // The first target is the open file itself, saved as DXF with version index 7. The second is a
    // new R12 DWG with index 4.
    for (const auto& [name, asDxf, version] : {std::tuple{"two_layouts.dxf", true, int16_t(7)},
                                                std::tuple{"copy_r12.dwg", false, int16_t(4)}}) {
        SCOPED_TRACE(name);
        const std::filesystem::path target = folder / name;
        ASSERT_EQ(object().SaveAs(target.c_str(), asDxf, version, 1, 6, 0, 1, nullptr), 1) << object().GetSaveFailure();
        EXPECT_EQ(object().IsOpen(), 1);
        EXPECT_NE(object().GetDrawing(), nullptr);

        CDrawingObject saved;
        ASSERT_EQ(saved.Open(target.c_str(), nullptr, false, ""), 0) << saved.GetOpenFailure();
        // The reopened drawing must carry the version index it was saved with, and it must list
        // the renamed layer and not the old name.
        EXPECT_EQ(saved.GetDrawing()->versionIndex, version);
        std::vector<LayerListRow> savedRows;
        saved.FillLayerList(&savedRows);
        const auto named = [&](const std::string& layer) {
            return std::any_of(savedRows.begin(), savedRows.end(),
                               [&](const LayerListRow& row) { return row.name == layer; });
        };
        EXPECT_TRUE(named(renamed));
        EXPECT_FALSE(named(before));
    }
    // Exactly two files remain, the overwritten original and the R12 copy.
    EXPECT_EQ(folder.Files().size(), 2u) << "no temporary file is left";
}

// The cases run in order on the same object, so each preset starts from the view the previous case
// left. The target is then moved to (30, 20, 0) before saving.
TEST_F(DrawingObjectOpen, ADrawingSavedByTheWriterOpensWithTheViewItWasShownIn) {
    useOwnWriter();
    ScratchFolder folder("save-as");
    const std::string target = (folder / "saved.dxf").string();
    openFixture("model_lines.dxf", true);
    struct Case {
        const char* name;
        int16_t preset;  // -1: the plan view of the open
    };
    for (const Case& c : {Case{"plan", -1}, Case{"isometric", 6}, Case{"from the right", 3}}) {
        SCOPED_TRACE(c.name);
        // The plan case changes no preset and keeps the view the open gave.
        if (c.preset >= 0) object().SetPresetView(c.preset);
        ViewBlock shown = object().GetView();
        shown.target = {30.0, 20.0, 0.0, 1.0};
        object().SetView(shown);
        ASSERT_EQ(object().SaveAs(target.c_str(), true, 7, 1, 6, 0, 1, nullptr), 1);

        CDrawingObject saved;
        ASSERT_EQ(saved.Open(target.c_str(), nullptr, false, ""), 0);
        EXPECT_EQ(dbListCount(saved.GetDrawing()->modelSpace), 3);
        // Written with six decimals; the target may move along the line of sight.
        const ViewBlock& reopened = saved.GetView();
        EXPECT_NEAR(reopened.direction.x, shown.direction.x, 1e-6);
        EXPECT_NEAR(reopened.direction.y, shown.direction.y, 1e-6);
        EXPECT_NEAR(reopened.direction.z, shown.direction.z, 1e-6);
        EXPECT_NEAR(reopened.up.x, shown.up.x, 1e-6);
        EXPECT_NEAR(reopened.up.y, shown.up.y, 1e-6);
        EXPECT_NEAR(reopened.up.z, shown.up.z, 1e-6);
        // The target may slide along the line of sight, so the test checks that the offset is
        // parallel to the direction: their cross product must vanish. For example, direction (0,
        // 0, 1) with an offset of (0, 0, 2.5) gives (0, 0, 0).
        const Point3 moved{reopened.target.x - shown.target.x, reopened.target.y - shown.target.y,
                           reopened.target.z - shown.target.z};
        const Point3 d{shown.direction.x, shown.direction.y, shown.direction.z};
        EXPECT_NEAR(moved.y * d.z - moved.z * d.y, 0.0, 1e-5);
        EXPECT_NEAR(moved.z * d.x - moved.x * d.z, 0.0, 1e-5);
        EXPECT_NEAR(moved.x * d.y - moved.y * d.x, 0.0, 1e-5);
        EXPECT_NEAR(reopened.height, shown.height, 1e-6);
    }
}

} // namespace
} // namespace tracemill::test
