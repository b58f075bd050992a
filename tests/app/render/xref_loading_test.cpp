#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/render/conversion_calls.h"
#include "app/render/drawing_object.h"
#include "app/render/hook_sets.h"
#include "app/render/xref_loading.h"
#include "host_test_support.h"
#include "test_paths.h"
#include "toolkit/core/drawing.h"
#include "toolkit/read/drawing_loader.h"
#include "app/convert/conversion_library.h"

namespace tracemill::test {
namespace {

struct LibraryCall {
    std::string source;
    std::string password; // "(none)" for a null password
    std::string target;
    int versionCode = 0;
    int format = 0;
    uint32_t serial = 0;
};

// A conversion library that records its calls and answers from a queue; on success it writes a
// drawing the toolkit reads into the target.
struct RecordingLibrary {
    static inline std::vector<LibraryCall> calls;
    static inline std::deque<int> results;
    static inline std::string convertedBytes;

    static int convert(const char* source, const char* password, const char* target, int versionCode, int format,
                       uint32_t serial) {
        calls.push_back({source, password ? password : "(none)", target, versionCode, format, serial});
        const int result = results.empty() ? kConvertDone : results.front();
        if (!results.empty()) results.pop_front();
        if (result == kConvertDone) std::ofstream(target, std::ios::binary) << convertedBytes;
        return result;
    }
};

// TMPDIR set to a folder of the test's own (or to one named) for the length of a scope, the
// runtime folder of the user unset: where a conversion's temporary files go.
class TemporaryFolderOfTheTest {
public:
    explicit TemporaryFolderOfTheTest(const char* named = nullptr)
        : tmpdir_(std::getenv("TMPDIR") ? std::optional<std::string>(std::getenv("TMPDIR")) : std::nullopt),
          runtime_(std::getenv("XDG_RUNTIME_DIR") ? std::optional<std::string>(std::getenv("XDG_RUNTIME_DIR"))
                                                  : std::nullopt) {
        ::setenv("TMPDIR", named ? named : folder_.path().c_str(), 1);
        ::unsetenv("XDG_RUNTIME_DIR");
    }
    ~TemporaryFolderOfTheTest() {
        tmpdir_ ? ::setenv("TMPDIR", tmpdir_->c_str(), 1) : ::unsetenv("TMPDIR");
        if (runtime_) ::setenv("XDG_RUNTIME_DIR", runtime_->c_str(), 1);
    }
    bool Empty() const { return std::filesystem::is_empty(folder_.path()); }

private:
    TempFolder folder_;
    std::optional<std::string> tmpdir_;
    std::optional<std::string> runtime_;
};

class XrefLoading : public HostCallbackTest {
protected:
    void SetUp() override {
        HostCallbackTest::SetUp();
        RecordingLibrary::calls.clear();
        RecordingLibrary::results.clear();
        RecordingLibrary::convertedBytes = linesDxf(2);
        ownLibrary = SetConversionLibrary({RecordingLibrary::convert, nullptr, nullptr});
        readable = folder.write("part.dxf", linesDxf(3));
        unreadable = folder.write("newer.dwg", std::string("AC1018") + std::string(200, '\0'));
        drawingObject.SetSourcePath(folder / "host.dxf");
        drawingObject.SetPassword("secret");
    }
    void TearDown() override {
        EndDrawingOpen();
        SetConversionLibrary(ownLibrary);
        HostCallbackTest::TearDown();
    }

    // A drawing that references files, as the toolkit reads it.
    using HostDrawing = std::unique_ptr<Drawing, void (*)(Drawing*)>;
    HostDrawing openHost() {
        return HostDrawing(rdOpenDrawing(folder.write("host.dxf", linesDxf(1)).c_str(), kOpenOrdinary, 0),
                           [](Drawing* drawing) { dbFreeDrawing(drawing); });
    }

    // The external-reference hook as the entity walk calls it.
    int load(const std::string& name, std::string& out) { return gOutputHookTable->xrefLoad(name.c_str(), out, drawingObject.PassHostWord()); }

    TempFolder folder;
    CDrawingObject drawingObject;
    ConversionLibrary ownLibrary{};
    std::string readable;
    std::string unreadable;
};

TEST_F(XrefLoading, AReferenceTheToolkitReadsNeedsNoConversion) {
    std::string out;
    EXPECT_EQ(load("part.dxf", out), 1);
    EXPECT_EQ(out, readable);
    EXPECT_EQ(load("C:\\XREF\\PART.DXF", out), 1); // the file part, found beside the drawing
    EXPECT_EQ(out, readable);
    EXPECT_TRUE(RecordingLibrary::calls.empty());
}

// A 2004-2018 DWG is read straight from its file, as the open of a drawing reads one: no
// conversion, no temporary file, whatever the temporary folder (one that takes no file here); the
// drawing keeps the reference's path and is opened once for its host.
TEST_F(XrefLoading, ANewerReferenceIsReadFromItsFileWithoutAConversion) {
    TM_REQUIRE_SAMPLES(samples);
    const std::string newer = folder / "part2004.dwg";
    std::filesystem::copy_file(samples / "dwg" / "example_2004.dwg", newer);
    const HostDrawing host = openHost();
    ASSERT_TRUE(host);
    const TemporaryFolderOfTheTest temporary("/proc");
    std::string reason = "stale";
    Drawing* read = OpenReferenceDrawing(host.get(), newer.c_str(), reason);
    ASSERT_NE(read, nullptr) << reason;
    EXPECT_EQ(read->filePath, newer);
    EXPECT_EQ(OpenReferenceDrawing(host.get(), newer.c_str(), reason), read);
    EXPECT_TRUE(RecordingLibrary::calls.empty());
}

// A reference no reader takes is told in the words of an open of the file itself: the reader of
// newer files' reason and the version the file names, or the system's reason, and nothing is
// kept or left behind.
TEST_F(XrefLoading, AReferenceNoReaderTakesIsToldWhy) {
    const HostDrawing host = openHost();
    ASSERT_TRUE(host);
    const TemporaryFolderOfTheTest temporary;
    std::string reason;
    EXPECT_EQ(OpenReferenceDrawing(host.get(), unreadable.c_str(), reason), nullptr);
    EXPECT_NE(reason.find("the file says \"AC1018\", a version read through the conversion library"),
              std::string::npos)
        << reason;
    EXPECT_TRUE(RecordingLibrary::calls.empty()) << "a newer DWG goes to no conversion";
    EXPECT_EQ(OpenReferenceDrawing(host.get(), (folder / "gone.dwg").c_str(), reason), nullptr);
    EXPECT_EQ(reason, "No such file or directory");
    EXPECT_TRUE(host->referencedDrawings.empty());
    EXPECT_TRUE(temporary.Empty());
}

// A file the toolkit refuses that is no newer DWG goes to the conversion library, through a
// temporary file that is gone once it is read; a conversion that asks for a password is tried
// once more with the password of the drawing object that draws the host.
TEST_F(XrefLoading, AConversionAskingForAPasswordGetsTheDrawingsOnce) {
    const std::string later = folder.write("later.dwg", std::string("AC1040") + std::string(200, '\0'));
    const HostDrawing host = openHost();
    ASSERT_TRUE(host);
    dbSetHostContext(host.get(), drawingObject.PassHostWord());
    const TemporaryFolderOfTheTest temporary;
    RecordingLibrary::results = {kConvertPasswordNeeded, kConvertDone};
    std::string reason;
    Drawing* read = OpenReferenceDrawing(host.get(), later.c_str(), reason);
    ASSERT_NE(read, nullptr) << reason;
    EXPECT_EQ(read->filePath, later);
    ASSERT_EQ(RecordingLibrary::calls.size(), 2u);
    EXPECT_EQ(RecordingLibrary::calls[0].password, "(none)");
    EXPECT_EQ(RecordingLibrary::calls[1].password, "secret");
    EXPECT_EQ(RecordingLibrary::calls[0].source, later);
    EXPECT_EQ(RecordingLibrary::calls[1].versionCode, 8);
    EXPECT_TRUE(temporary.Empty());

    // Refused, it is told in the toolkit's words, and nothing is kept or left behind.
    RecordingLibrary::calls.clear();
    RecordingLibrary::results = {kConvertSourceRefused};
    const std::string other = folder.write("other.dwg", std::string("AC1040") + std::string(300, '\0'));
    EXPECT_EQ(OpenReferenceDrawing(host.get(), other.c_str(), reason), nullptr);
    EXPECT_EQ(RecordingLibrary::calls.size(), 1u);
    EXPECT_NE(reason.find("(error 8)"), std::string::npos) << reason;
    EXPECT_EQ(host->referencedDrawings.size(), 1u);
    EXPECT_TRUE(temporary.Empty());
    dbSetHostContext(host.get(), nullptr);
}

TEST_F(XrefLoading, AStoppedOpenOrDrawingSearchesNothing) {
    std::string out = "stale";
    drawingObject.SetStopFlag(1);
    EXPECT_EQ(load("part.dxf", out), 0);
    EXPECT_EQ(out, "");
    drawingObject.SetStopFlag(0);
    BeginDrawingOpen(folder / "host.dxf", 1);
    out = "stale";
    EXPECT_EQ(load("part.dxf", out), 0);
    EXPECT_EQ(out, "");
    EXPECT_TRUE(RecordingLibrary::calls.empty());
}

TEST_F(XrefLoading, ReferencesAreLookedForBesideTheDrawingBeingOpened) {
    TempFolder opened;
    std::filesystem::create_directory(opened.path() / "sub");
    const std::string beside = opened.write("sub/detail.dxf", linesDxf(1));
    BeginDrawingOpen(opened / "site.dwg", 0);
    std::string out;
    EXPECT_EQ(load("SUB\\Detail.DXF", out), 1);
    EXPECT_EQ(out, beside);
    EndDrawingOpen();
    EXPECT_EQ(load("SUB\\Detail.DXF", out), 0);
    EXPECT_EQ(out, "SUB\\Detail.DXF");
}

TEST_F(XrefLoading, NamesThatCannotBeSearchedComeBackUnchanged) {
    for (const char* name : {"", "x.dwg", "nowhere.dwg"}) {
        std::string out = "stale";
        EXPECT_EQ(load(name, out), 0) << name;
        EXPECT_EQ(out, name);
    }
    EXPECT_TRUE(RecordingLibrary::calls.empty());
}

} // namespace
} // namespace tracemill::test
