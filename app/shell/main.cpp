// tracemill: the program. With "/r", "/x" or "/g" among its arguments it converts drawings
// without a window and ends (see command_line.h); its exit status is 0 when every conversion
// succeeded and 1 otherwise. "/uninstall" first puts back the handlers of DWG and DXF files
// the same way. Otherwise it shows its main window, with the drawings named on the command
// line open in it, and ends with 1 when one of them did not open; without a display (and no
// platform named for Qt) it says so and ends with 1, since the window could be shown nowhere.
// Conversions and "/uninstall" use Qt's offscreen platform. "--help", "-h" and "/?" print the
// help, and "--version" the version, on standard output before anything starts.
#include <QApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/render/support_file_search.h"
#include "app/render/toolkit_lifetime.h"
#include "app/shell/app_settings.h"
#include "app/shell/batch_worker_program.h"
#include "app/shell/command_line.h"
#include "app/shell/drawing_app.h"
#include "app/shell/headless_start.h"
#include "app/shell/start_trace.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/version.h"

int main(int argc, char** argv) {
    tracemill::StartTraceClock();
    if (tracemill::IsBatchWorkerStart(argc, argv)) return tracemill::RunBatchWorkerProgram(argc, argv);
    const std::vector<std::string> given(argv + 1, argv + argc);
    switch (tracemill::CommandLineAsks(given)) {
    case tracemill::CommandLineRequest::Help:
        std::fputs(tracemill::TracemillHelpText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case tracemill::CommandLineRequest::Version:
        std::printf("tracemill %s\n", tracemill::dbVersionText());
        return std::fflush(stdout) == 0 ? 0 : 1;
    case tracemill::CommandLineRequest::Run: break;
    }
    // The platform is chosen before Qt starts: a conversion and "/uninstall" never
    // need a display; the main window does, and without one the run would show it nowhere.
    const bool noWindow = tracemill::CommandLineNeedsNoWindow(given);
    if (!noWindow && !tracemill::WindowPlatformGiven(argc, argv)) {
        std::fputs(
            "tracemill: the main window needs a display, and none is set (DISPLAY or WAYLAND_DISPLAY);\n"
            "convert drawings without one: tracemill /r [options] DRAWING... (tracemill --help lists\n"
            "the options)\n",
            stderr);
        return 1;
    }
    tracemill::PrepareQtStart(noWindow);
    QApplication application(argc, argv);
    // Numbers in files never follow the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    // Qt has taken its own options out of the arguments.
    const std::vector<std::string> arguments(argv + 1, argv + argc);

    tracemill::CToolkitLifetime toolkit;
    if (!tracemill::gSystemContext) return 1;
    tracemill::CAppSettings settings;
    tracemill::CDrawingApp app(arguments, tracemill::GetProgramFolder(),
                               noWindow ? tracemill::AppWindow::None : tracemill::AppWindow::Main);
    if (!app.InitInstance()) return app.ExitInstance();
    const int status = application.exec();
    const int exitStatus = app.ExitInstance();
    return status != 0 ? status : exitStatus;
}
