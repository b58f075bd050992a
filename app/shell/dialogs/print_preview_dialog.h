// The print preview: the printer's page as it will print, on a grey ground, maximised; the
// wheel, the left button (zoom or pan mode), the middle button, the keys F, P and Z and a
// context menu zoom and pan it; Esc and Enter close it. It changes nothing.
#pragma once

#include <QDialog>
#include <QImage>

#include "app/shell/command_table.h"
#include "app/shell/print_preview.h"

class QMenu;
class QAction;

namespace tracemill {

class CPrintPreviewDialog : public QDialog {
public:
    CPrintPreviewDialog(const PrintPreviewInput& input, QWidget* parent = nullptr);

    // The menu commands (Command::PreviewPan ... PreviewExit).
    void OnCommand(Command command);

    const PrintPreviewState& State() const { return state_; }
    // The page image at the current zoom (made when first needed after a zoom).
    const QImage& PageImage();
    QMenu& ContextMenu() const { return *menu_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void UpdateCursor();

    PrintPreviewInput input_;
    PrintPreviewState state_;
    QImage page_;
    QMenu* menu_;
    QAction* panAction_;
    QAction* zoomAction_;
};

} // namespace tracemill
