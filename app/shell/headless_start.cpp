#include "app/shell/headless_start.h"

#include <QString>
#include <QtGlobal>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "toolkit/core/temporary_outputs.h"

namespace tracemill {
namespace {

QtMessageHandler previousHandler = nullptr;

// The runtime folder Qt makes for itself where XDG_RUNTIME_DIR is not set ("runtime-USER" in
// the temporary folder), when this process made it: it is removed at the exit while empty, and
// by a signal that ends the process, so that no run leaves an empty folder behind.
char madeRuntimeFolder[4096] = {};

void removeMadeRuntimeFolder() {
    if (madeRuntimeFolder[0]) ::rmdir(madeRuntimeFolder);
}

void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Qt's runtime folder is none of the user's business in a run without a window: that it is
    // not set, or cannot be made where the temporary folder takes no files, is not told.
    if ((type == QtWarningMsg && message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"))) ||
        (type == QtCriticalMsg && message.startsWith(QStringLiteral("QStandardPaths: error creating runtime directory"))))
        return;
    if (previousHandler) {
        previousHandler(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
}

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Where Qt puts its runtime folder without XDG_RUNTIME_DIR: "runtime-" and the user's name in
// its temporary folder ($TMPDIR, else /tmp).
std::string qtRuntimeFallback() {
    std::string folder = isSet("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const passwd* user = ::getpwuid(::geteuid());
    return folder + "/runtime-" + (user ? std::string(user->pw_name) : std::to_string(::geteuid()));
}

} // namespace

void PrepareQtStart(bool offscreen) {
    if (offscreen || (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("QT_QPA_PLATFORM")))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    previousHandler = qInstallMessageHandler(quietHandler);
    if (isSet("XDG_RUNTIME_DIR") || madeRuntimeFolder[0]) return;
    const std::string runtime = qtRuntimeFallback();
    struct stat status {};
    if (::stat(runtime.c_str(), &status) == 0 || runtime.size() >= sizeof madeRuntimeFolder) return;
    std::memcpy(madeRuntimeFolder, runtime.c_str(), runtime.size() + 1);
    std::atexit(removeMadeRuntimeFolder);
    dbListTemporaryFolder(runtime);
}

bool WindowPlatformGiven(int argc, char** argv) {
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM")) return true;
    // Qt reads its options with one dash or two.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) return true;
    return false;
}

} // namespace tracemill
