// Modal dialogs and popup menus in tests: they run an event loop of their own, so a test acts
// on them from a timer once they show.
#pragma once

#include <QWidget>
#include <functional>

namespace tracemill::test {

// Runs `act` on the next modal dialog (from inside its event loop) once it shows. A dialog
// that `act` leaves open is closed, and the test fails.
void WhenModalShows(std::function<void(QWidget&)> act);
// The same for the next popup menu.
void WhenPopupShows(std::function<void(QWidget&)> act);

} // namespace tracemill::test
