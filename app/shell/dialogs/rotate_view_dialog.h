// The rotate view dialog: the angle in degrees by which the view turns about its direction.
// It always starts at 0.0, whatever the view's rotation.
#pragma once

#include <QDialog>

class QComboBox;

namespace tracemill {

class RotateViewDialog : public QDialog {
public:
    explicit RotateViewDialog(QWidget* parent = nullptr);

    // The angle typed, once the dialog was accepted.
    double GetAngle() const { return angle_; }
    QComboBox* AngleField() const { return angleField_; }

    // Accepts only a number: otherwise "Parameter error!" and the dialog stays open.
    void accept() override;

private:
    double angle_ = 0.0;
    QComboBox* angleField_;
};

} // namespace tracemill
