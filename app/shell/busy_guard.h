// The guard of a long operation (opening a drawing, regenerating it, later exporting and
// printing). While one lives, the events that the operation's progress step lets through
// cannot start anything: the user's input is dropped unless it goes to the progress window
// (whose Stop must work), a window asked to close closes only when the operation has ended,
// and work that waits for the end (WhenIdle) runs then. Guards nest; the last one to go ends
// the busy time.
#pragma once

#include <functional>

class QObject;
class QWidget;

namespace tracemill {

class CBusyGuard {
public:
    CBusyGuard();
    ~CBusyGuard();
    CBusyGuard(const CBusyGuard&) = delete;
    CBusyGuard& operator=(const CBusyGuard&) = delete;

    // True while a guard lives.
    static bool IsBusy();
    // The window whose input passes while busy (the progress window); null for none.
    static void SetInputWindow(QWidget* window);
    static QWidget* InputWindow();
    // Runs `work` once nothing is busy: after the current event when idle, else just after the
    // last guard has gone; nothing when `context` was destroyed meanwhile.
    static void WhenIdle(QObject* context, std::function<void()> work);
};

} // namespace tracemill
