// Helpers of the open dialog's tests: the picture the preview pane shows, and whether the
// progress bar showed.
#pragma once

#include <QEvent>
#include <QImage>
#include <QProgressBar>

#include "app/shell/dialogs/open_drawing_dialog.h"
#include "file_dialog_test_support.h"

namespace tracemill::test {

// What the pane paints, in 32 bits.
inline QImage PaneImage(COpenDrawingDlg& dialog) {
    return dialog.PreviewPane().grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Notes when the bar shows.
class BarWatch : public QObject {
public:
    explicit BarWatch(QProgressBar& bar) { bar.installEventFilter(this); }
    bool shown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) shown = true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace tracemill::test
