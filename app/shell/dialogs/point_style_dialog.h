// The point style dialog: one of the 20 point symbols ($PDMODE) in painted cells, and the size
// ($PDSIZE), relative to the screen (per cent, stored negative) or in drawing units.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

#include "app/shell/widgets/link_static.h"

class QLabel;
class QPainter;
class QRadioButton;

namespace tracemill {

class ColorEdit;

// One cell's sample, painted into `cell`: a grey frame round black when selected (figure
// white), silver otherwise (figure black).
void DrawPointStyleCell(QPainter& painter, const QRect& cell, int mode, bool selected);

class PointStyleDialog : public QDialog {
public:
    static constexpr int kCellWidth = 40;
    static constexpr int kCellHeight = 35;

    // `mode` and `size` as the header has them. A mode that is none of the 20 symbols selects
    // no cell and comes back unchanged unless a cell is clicked.
    PointStyleDialog(int mode, double size, QWidget* parent = nullptr);

    int GetMode() const { return mode_; }
    // The header's size: negative (or -0.0) when relative.
    double GetHeaderSize() const;
    int GetSelectedCell() const { return selectedCell_; }
    void SelectCell(int cell);

    QWidget* Cell(int cell) const { return cells_[size_t(cell)]; }
    ColorEdit* SizeEdit() const { return sizeEdit_; }
    QRadioButton* RelativeRadio() const { return relative_; }
    QRadioButton* AbsoluteRadio() const { return absolute_; }
    QLabel* UnitLabel() const { return unitLabel_; }

    // Reads the size: a text that is no number (or a negative one) gives "Parameter error!"
    // and the dialog stays open.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetAbsolute(bool absolute);

    int mode_;
    bool absoluteUnits_ = false;
    double size_ = 0.0;
    int selectedCell_ = -1;
    std::array<BlankStatic*, 20> cells_{};
    ColorEdit* sizeEdit_;
    QRadioButton* relative_;
    QRadioButton* absolute_;
    QLabel* unitLabel_;
};

// Runs the dialog with the header's values; true, with both written back, after Ok.
bool EditPointStyle(int* mode, double* size, QWidget* parent = nullptr);

} // namespace tracemill
