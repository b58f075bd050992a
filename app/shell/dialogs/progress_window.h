// The window of the main frame's progress dialog: the message line, the bar and the Stop
// button, following a CProgressDialog (app/services/progress_dialog.h) that long operations
// drive. Begin shows it on top of the program, centred over its parent; End hides it; Stop
// calls the dialog's OnStop. While the program is busy it is the one window that takes input.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tracemill {

class CProgressDialog;

class CProgressWindow : public QDialog {
public:
    // Follows `dialog`, which must outlive the window.
    CProgressWindow(CProgressDialog& dialog, QWidget* parent);
    ~CProgressWindow() override;

    QPushButton* StopButton() const { return stop_; }
    QProgressBar* Bar() const { return bar_; }
    QLabel* MessageLine() const { return message_; }

protected:
    // Escape or the window's close box do not close it: only the operation ends it.
    void reject() override {}

private:
    // Milliseconds at most that a shown window waits for the window system to put it on the
    // screen.
    static constexpr int kOnScreenWaitMs = 500;
    void Follow();
    // Runs the window system's events (not the user's) until the window is exposed, so that it
    // is painted as it shows.
    void WaitUntilOnScreen();

    // What the window shows but the bar's position, as last painted (on the screen when
    // `paintedOnScreen_`).
    struct Look {
        QString caption;
        QString stopCaption;
        bool stopEnabled = false;
        QString message;
        int lower = 0;
        int upper = 0;
        bool barShown = false;
        bool shown = false;
        friend bool operator==(const Look&, const Look&) = default;
    };

    CProgressDialog& dialog_;
    QLabel* message_;
    QProgressBar* bar_;
    QPushButton* stop_;
    Look painted_;
    bool paintedOnScreen_ = false;
};

} // namespace tracemill
