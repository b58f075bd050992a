// The X server's pointer driven through its test extension, for the suites that run under
// xvfb on the real X platform: its events reach the program as a user's would.
#pragma once

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QTest>
#include <QWidget>

#include "dialog_test_support.h"

namespace tracemill::test {

// Counts the pointer events that reach the program from the X server.
class PointerEvents : public QObject {
public:
    PointerEvents() { QCoreApplication::instance()->installEventFilter(this); }
    ~PointerEvents() override { QCoreApplication::instance()->removeEventFilter(this); }
    int seen = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
            if (event->spontaneous()) ++seen;
            break;
        default:
            break;
        }
        return false;
    }
};

// The X server's pointer, moved and pressed through its test extension: the events reach the
// program as a user's would. Each call returns once the program has taken and handled its
// event.
class XPointer {
public:
    XPointer() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~XPointer() { xcb_disconnect(connection_); }
    XPointer(const XPointer&) = delete;
    XPointer& operator=(const XPointer&) = delete;

    bool IsConnected() const { return root_ != 0; }
    // To the widget's point (where the pointer stands already, nothing happens).
    void MoveTo(QWidget* widget, QPoint point) {
        const QPoint screen = widget->mapToGlobal(point);
        if (QCursor::pos() == screen) return;
        fake(XCB_MOTION_NOTIFY, 0, screen, true);
    }
    // Button 1 left, 2 middle, 3 right, 4 and 5 the wheel up and down (a press and release of
    // those is a step of the wheel, which reaches the program with the release).
    void Press(uint8_t button) { fake(XCB_BUTTON_PRESS, button, {}, button < 4); }
    void Release(uint8_t button) { fake(XCB_BUTTON_RELEASE, button, {}, true); }
    // A click of the button at the widget's point.
    void Click(QWidget* widget, QPoint point, uint8_t button = 1) {
        MoveTo(widget, point);
        Press(button);
        Release(button);
    }

private:
    void fake(uint8_t type, uint8_t detail, QPoint screen, bool reachesTheProgram) {
        const int before = events_.seen;
        xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? root_ : XCB_NONE,
                            int16_t(screen.x()), int16_t(screen.y()), 0);
        // A round trip: the server has carried out the request when its answer comes.
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        if (!reachesTheProgram) return;
        // The program takes the event from its own connection.
        ASSERT_TRUE(QTest::qWaitFor([&] { return events_.seen > before; }, kWindowWaitMs))
            << "no pointer event reached the program (X event " << int(type) << ", detail " << int(detail) << ")";
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    PointerEvents events_;
};

} // namespace tracemill::test
