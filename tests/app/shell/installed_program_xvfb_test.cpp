// A new user's first run on the real X platform: the program installed with "cmake --install"
// into a temporary prefix and started on a sample drawing by the Exec line of its installed
// desktop entry, as the desktop starts it. What the screen shows of its canvas is what the
// program in this test process shows at the same place, which in turn shows the bitmap
// raster export writes of the same view.
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTest>

#include <fstream>
#include <iterator>
#include <optional>

#include "app/render/drawing_object.h"
#include "app/services/registry_key.h"
#include "external_tools.h"
#include "install_support.h"
#include "temp_folder.h"
#include "window_test_support.h"

namespace tracemill::test {
namespace {

using InstalledProgram = WindowTest;

constexpr QRect kPlace(0, 0, 1000, 760);

QImage grabScreenNow() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

std::string installedFileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The Exec value of the entry's "[Desktop Entry]" group.
std::string execLine(const std::string& entry) {
    const size_t start = entry.find("\nExec=");
    if (start == std::string::npos) return {};
    const size_t end = entry.find('\n', start + 1);
    return entry.substr(start + 6, end - start - 6);
}

// The Exec line with its field codes expanded for one file, as a desktop does: "%F" and "%f"
// become the quoted path, "%%" a percent sign.
std::string commandForFile(const std::string& exec, const std::string& file) {
    std::string command;
    for (size_t i = 0; i < exec.size(); ++i) {
        if (exec[i] != '%' || i + 1 == exec.size()) {
            command += exec[i];
            continue;
        }
        const char code = exec[++i];
        if (code == 'F' || code == 'f') command += shellQuote(file);
        else if (code == '%') command += '%';
    }
    return command;
}

// Grabs the area until it shows `expected` while the program runs: the last grab (which the
// caller compares), or none when the program ended first.
std::optional<QImage> screenOnceItShows(QProcess& program, const QRect& area, const QImage& expected) {
    QImage last;
    const bool shownOrEnded = QTest::qWaitFor(
        [&] {
            last = screenArea(area);
            return last == expected || program.state() != QProcess::Running;
        },
        kWindowWaitMs);
    if (shownOrEnded && last != expected) return std::nullopt;
    return last;
}

TEST_F(InstalledProgram, StartedFromItsDesktopEntryShowsTheDrawingAsExportDrawsIt) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    TM_REQUIRE_SAMPLES(samples);
    const std::string sample = (samples / "dwg" / "example_2000.dwg").string();

    // Installed as a user installs it.
    const TempFolder prefix;
    ASSERT_TRUE(runCommand(installCommand(prefix.path()) + " >/dev/null 2>&1"));
    const std::string exec = execLine(installedFileText(prefix.path() / "share/applications/tracemill.desktop"));
    ASSERT_EQ(exec, "tracemill %F");

    // The program in this process, at the place the installed one will take from the settings:
    // where its canvas lies and what it shows there.
    frame()->move(kPlace.topLeft());
    frame()->resize(kPlace.size());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
    CChildFrame* child = open(sample);
    ASSERT_NE(child, nullptr);
    waitUntilDrawnAtItsSize(child);
    QWidget* canvas = child->GetCanvas();
    const QRect canvasArea(canvas->mapToGlobal(QPoint(0, 0)), canvas->size());
    const QImage here = grabWidget(canvas);
    // Without the UCS icon, which raster export leaves out, the canvas shows the export's
    // bitmap; three wheel steps in, where no text of the sample is too small for the export
    // to draw its glyphs.
    CDrawingObject* drawing = child->GetDrawingObject();
    const uint16_t ucsIcon = drawing->GetUcsIconState();
    drawing->SetUcsIconState(0);
    ASSERT_TRUE(child->RegenerateView());
    for (int i = 0; i < 3; ++i) child->OnMouseWheel(false, 120, QPoint(canvas->width() / 2, canvas->height() / 2));
    settle();
    expectShowsTheExport(grabWidget(canvas), drawing, "xvfb_installed_export");
    drawing->SetUcsIconState(ucsIcon);
    child->close();
    frame()->hide();
    settle();
    // The screen shows nothing there now, so what it shows next is the installed program's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return countColours(screenArea(canvasArea)) == 1; }, kWindowWaitMs));

    CRegistryKey place;
    ASSERT_EQ(place.Create("WinPos"), kRegSuccess);
    place.SetDword(uint32_t(kPlace.left()), "Left");
    place.SetDword(uint32_t(kPlace.top()), "Top");
    place.SetDword(uint32_t(kPlace.width()), "Width");
    place.SetDword(uint32_t(kPlace.height()), "Height");
    ASSERT_EQ(place.Close(), kRegSuccess);

    // Started by the entry's command line, found along PATH, with this test's settings.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", QString::fromStdString((prefix.path() / "bin").string()) + ":" +
                                   environment.value("PATH"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start("/bin/sh", {"-c", QString::fromStdString("exec " + commandForFile(exec, sample))});
    ASSERT_TRUE(program.waitForStarted());
    // The installed program shows what this process showed, once it has started and drawn.
    const std::optional<QImage> shownThere = screenOnceItShows(program, canvasArea, here);
    if (shownThere) keepScreenshot(grabScreenNow(), "xvfb_installed_program");
    program.terminate();
    if (!program.waitForFinished(10000)) program.kill();
    ASSERT_TRUE(shownThere) << "the installed program ended without showing the drawing";
    const QImage shown = *shownThere;
    keepScreenshot(shown, "xvfb_installed_program_canvas");
    std::string first;
    EXPECT_EQ(countDifferentPixels(shown, here, &first), 0) << first;
}

} // namespace
} // namespace tracemill::test
