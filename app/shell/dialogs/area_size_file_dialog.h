// The save dialog the export dialogs (Save as Bitmap, Export) grow from: Qt's file controls with
// the controls both panels hold, the area list with its Pick window button, the width and height
// fields with their labels and "Constrain proportion". Each dialog names them in its own texts,
// places them in its panel and wires them to its own model.
#pragma once

#include <QString>
#include <string>

#include "app/shell/dialogs/file_dialog_ex.h"
#include "app/shell/dialogs/option_panel.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tracemill {

class CAreaSizeFileDialog : public CFileDialogEx {
  public:
    // The controls, for tests and the dialogs' own use.
    QComboBox* AreaList() const { return area_; }
    QPushButton* PickButton() const { return pick_; }
    QLineEdit* WidthField() const { return width_; }
    QLineEdit* HeightField() const { return height_; }
    QCheckBox* ConstrainBox() const { return constrain_; }

  protected:
    // The texts of the shared controls.
    struct Texts {
        QString area, pick, width, height, constrain;
    };
    // A save dialog (overwrite prompt, no read-only file) starting at `fileName`.
    CAreaSizeFileDialog(const std::string& fileName, const std::string& filter, const Texts& texts,
                        QWidget* parent);

    // The area on row 0 of `grid` (label, list, Pick window); the size on row 1 (width label and
    // field, height label and field). Controls take the focus in the order they are placed.
    void PlaceAreaRow(QGridLayout* grid);
    void PlaceSizeRow(QGridLayout* grid);
    // Passes the edits of the area, the size and Pick window to `model` (see ConnectAreaAndSize).
    template <class Model, class KeptValues>
    void ConnectAreaAndSizeTo(Model& model, KeptValues& kept, const std::function<void()>& show) {
        ConnectAreaAndSize(this, model, kept, area_, pick_, width_, height_, show);
    }

    QLabel* areaLabel_;
    QComboBox* area_;
    QPushButton* pick_;
    QLabel* widthLabel_;
    QLineEdit* width_;
    QLabel* heightLabel_;
    QLineEdit* height_;
    QCheckBox* constrain_;
};

} // namespace tracemill
