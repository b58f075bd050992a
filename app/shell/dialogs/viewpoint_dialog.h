// The viewpoint dialog: the viewing direction as the angle in the XY plane from the X axis
// (0 to 360 degrees) and the angle from the XY plane (-90 to 90), each with an edit and a dial
// to click (a full circle and a half circle). Ok turns the drawing's view; red needles keep
// showing the angles at opening, black ones the angles chosen.
#pragma once

#include <QDialog>
#include <QSize>

#include "app/shell/widgets/link_static.h"

class QPainter;
class QPushButton;

namespace tracemill {

class CDrawingObject;
class ColorEdit;

// The dials drawn into a client area of `size` in `face` (the button face), angles in degrees.
void DrawXAxisDial(QPainter& painter, QSize size, const QColor& face, double initial, double current);
void DrawXYPlaneDial(QPainter& painter, QSize size, const QColor& face, double initial, double current);

class ViewpointPresetsDialog : public QDialog {
public:
    ViewpointPresetsDialog(CDrawingObject& drawing, QWidget* parent = nullptr);

    double GetXAxisAngle() const { return xAxis_; }
    double GetXYPlaneAngle() const { return xyPlane_; }
    // Store the angle (normalised), show it with 6 decimals and draw its dial again.
    void SetXAxisAngle(double degrees);
    void SetXYPlaneAngle(double degrees);

    ColorEdit* XAxisEdit() const { return xAxisEdit_; }
    ColorEdit* XYPlaneEdit() const { return xyPlaneEdit_; }
    QWidget* XAxisDial() const { return xAxisDial_; }
    QWidget* XYPlaneDial() const { return xyPlaneDial_; }
    QPushButton* PlanViewButton() const { return planView_; }

    // Enter in an edit applies that edit and leaves the dialog open; otherwise both edits are
    // read and the view is turned.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The edit's text normalised into its angle; false (after "Parameter error!", the focus
    // back in the edit) when it is no number.
    bool ApplyEdit(ColorEdit* edit);
    void OnDialClick(QWidget* dial, QPoint point);

    CDrawingObject& drawing_;
    double xAxis_ = 0.0, xyPlane_ = 0.0;
    double initialXAxis_ = 0.0, initialXYPlane_ = 0.0;
    ColorEdit* xAxisEdit_;
    ColorEdit* xyPlaneEdit_;
    BlankStatic* xAxisDial_;
    BlankStatic* xyPlaneDial_;
    QPushButton* planView_;
    bool reporting_ = false;  // while "Parameter error!" shows, leaving an edit checks nothing
};

} // namespace tracemill
