// Modal dialogs and popup menus in tests: they run an event loop of their own, so a test acts
// on them from a timer once they show.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

class QFileDialog;

namespace tracemill::test {

// How long a test waits at most for what a window does (under load, in the sanitizer build)
// before it fails: a bound on a condition, never a time waited for.
constexpr int kWindowWaitMs = 120000;

// Runs `act` on the next modal dialog (from inside its event loop) once it shows. A dialog
// that `act` leaves open is closed, and the test fails.
void WhenModalShows(std::function<void(QWidget&)> act);
// The same for the next popup menu.
void WhenPopupShows(std::function<void(QWidget&)> act);

// A file dialog's own controls, as the user works them: the file type (1 for the first), the
// name field, and a name accepted as the Save button accepts it once Qt's checks have passed.
void chooseType(QFileDialog& dialog, int index);
std::string nameField(QFileDialog& dialog);
void acceptName(QFileDialog& dialog, const std::string& path);

} // namespace tracemill::test
