// What the suite of the user's paths through the windows shares: it runs headless and under
// xvfb, so a picture of a window is a grab headless and what the X screen shows under xvfb,
// kept under a name that tells which.
#pragma once

#include <QGuiApplication>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "window_test_support.h"

namespace tracemill::test {

inline bool onXScreen() { return QGuiApplication::platformName() == "xcb"; }

// The window as the user sees it (with its frame on the X screen).
inline QImage pictureOf(QWidget* widget) { return onXScreen() ? screenOf(widget, true) : grabWidget(widget); }

// Keeps the picture as screenshots/NAME.png, "xvfb_NAME.png" under xvfb.
inline void keepPictureOf(QWidget* widget, const std::string& name) {
    keepScreenshot(pictureOf(widget), (onXScreen() ? "xvfb_" : "") + name);
}

inline std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace tracemill::test
