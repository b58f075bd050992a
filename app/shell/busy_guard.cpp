/*
 * Counts the live guards and, while the count is above zero, keeps one application-wide event
 * filter that drops user input not aimed at the input window and turns the closing of frames into
 * closes deferred to the end. WhenIdle work is held in a list while busy; when the last guard
 * goes, each item is handed to a zero-delay timer. When idle, it is handed over at once. The input
 * window is kept both here and in the live filter, so that a filter made later starts with it.
 */
#include "app/shell/busy_guard.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>
#include <vector>

namespace tracemill {
namespace {

// Only these event types count as input; paints, resizes and timers pass, so windows still repaint
// while busy.
bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick: return true;
    default: return false;
    }
}

// A null `context` with `bound` set means the given object was destroyed meanwhile, and the work
// is skipped.
struct Waiting {
    QPointer<QObject> context;
    bool bound = false;  // false: no context was given, the work always runs
    std::function<void()> work;
};

// Drops the input and defers the closes of the busy time.
class InputFilter : public QObject {
public:
    QPointer<QWidget> inputWindow;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        const QEvent::Type type = event->type();
        // Returning true drops the event; false delivers it as usual.
        if (type != QEvent::Close && !isUserInput(type)) return false;
        if (passes(receiver)) return false;
        if (type == QEvent::Close) {
            // A close sent to a widget that is not a top-level window or MDI subwindow is
            // delivered unchanged.
            if (!isFrame(receiver)) return false;
            // Asked again once the operation has ended.
            QWidget* window = static_cast<QWidget*>(receiver);
            // Marks the close as refused to whoever sent it, besides dropping it.
            event->ignore();
            CBusyGuard::WhenIdle(window, [window] { window->close(); });
        }
        return true;
    }

private:
    static bool isFrame(QObject* receiver) {
        if (!receiver->isWidgetType()) return false;
        const QWidget* widget = static_cast<QWidget*>(receiver);
        return widget->isWindow() || widget->inherits("QMdiSubWindow");
    }
    bool passes(QObject* receiver) const {
        // With no input window set, all input is dropped.
        if (!inputWindow) return false;
        // The window system hands the user's input to the window first (its QWindow), which
        // passes it on to the widget under the pointer or with the focus.
        if (receiver->isWindowType()) return receiver == inputWindow->windowHandle();
        if (!receiver->isWidgetType()) return false;
        QWidget* widget = static_cast<QWidget*>(receiver);
        return widget == inputWindow || inputWindow->isAncestorOf(widget);
    }
};

int depth = 0;
InputFilter* filter = nullptr;
QPointer<QWidget> inputWindow;
std::vector<Waiting> waiting;

void runLater(Waiting item) {
    // With neither a context nor an application, the work never runs.
    QObject* context = item.context ? item.context.data() : QCoreApplication::instance();
    if (!context) return;
    QTimer::singleShot(0, context, [item = std::move(item)] {
        if (item.context || !item.bound) item.work();
    });
}

} // namespace

CBusyGuard::CBusyGuard() {
    // Only the first guard installs the filter; nested guards only raise the count, which rises
    // even when there is no application.
    if (depth++ > 0 || !QCoreApplication::instance()) return;
    filter = new InputFilter;
    filter->inputWindow = inputWindow;
    QCoreApplication::instance()->installEventFilter(filter);
}

CBusyGuard::~CBusyGuard() {
    // For example, two nested guards take the count to 2; the inner one's end leaves 1 and
    // returns, and the outer one's end reaches 0 and releases everything.
    if (--depth > 0) return;
    delete filter;  // takes itself off the application
    filter = nullptr;
    // The list is emptied before the items are scheduled, so work queued from now on starts a
    // fresh list.
    std::vector<Waiting> items = std::move(waiting);
    waiting.clear();
    for (Waiting& item : items) runLater(std::move(item));
}

bool CBusyGuard::IsBusy() { return depth > 0; }

QWidget* CBusyGuard::InputWindow() { return inputWindow; }

void CBusyGuard::SetInputWindow(QWidget* window) {
    inputWindow = window;
    if (filter) filter->inputWindow = window;
}

void CBusyGuard::WhenIdle(QObject* context, std::function<void()> work) {
    Waiting item{context, context != nullptr, std::move(work)};
    if (depth > 0) {
        waiting.push_back(std::move(item));
    } else {
        runLater(std::move(item));
    }
}

} // namespace tracemill
