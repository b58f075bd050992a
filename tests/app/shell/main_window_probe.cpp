// main_window_probe: the program started with its main window on the offscreen platform, as
// a second process for the tests of what the main window keeps between runs. It opens the
// drawings named, places the window when asked (--place LEFT TOP WIDTH HEIGHT), prints the
// window's place and the recent files ("place L T W H", "recent I PATH"), and ends as the
// program ends.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/render/toolkit_lifetime.h"
#include "app/shell/app_settings.h"
#include "app/shell/drawing_app.h"
#include "app/shell/main_frame.h"

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    std::vector<std::string> drawings;
    bool place = false;
    int placement[4] = {};
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--place" && i + 4 < argc) {
            place = true;
            for (int& value : placement) value = std::atoi(argv[++i]);
        } else {
            drawings.push_back(argument);
        }
    }
    tracemill::CToolkitLifetime toolkit;
    tracemill::CAppSettings settings;
    tracemill::CDrawingApp app({}, "", tracemill::AppWindow::Main);
    if (!app.InitInstance()) return 1;
    QApplication::processEvents();
    tracemill::CMainFrame* frame = app.GetMainFrame();
    for (const std::string& drawing : drawings) app.OpenDocument(drawing.c_str());
    if (place) {
        frame->move(placement[0], placement[1]);
        frame->resize(placement[2], placement[3]);
    }
    QApplication::processEvents();
    std::printf("place %d %d %d %d\n", frame->x(), frame->y(), frame->width(), frame->height());
    for (int i = 0; i < tracemill::kRecentFileCount; ++i)
        std::printf("recent %d %s\n", i, app.GetRecentFiles()[size_t(i)].c_str());
    return app.ExitInstance();
}
