// The colour dialog: one colour index of the drawing palette (0 to 255) picked from a row of
// ten standard colours (1 to 9, then 0 at the right end), a row of six greys (250 to 255) or
// the full palette of the indices 10 to 249 in two grids. The swatch and the name field show
// the selected colour.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

class QDialogButtonBox;
class QLineEdit;

namespace tracemill {

class ColorCell;
class ColorGrid;

class SelectColorDialog : public QDialog {
public:
    explicit SelectColorDialog(uint16_t colorIndex, QWidget* parent = nullptr);

    uint16_t GetSelectedColor() const { return selected_; }
    // Makes the index the selected one: the name field and the swatch show it.
    void SelectColor(uint16_t colorIndex);

    // The standard cells left to right, the grey cells, the grids (upper, lower), the swatch.
    ColorCell& StandardCell(int position) const { return *standard_[size_t(position)]; }
    ColorCell& GrayCell(int position) const { return *gray_[size_t(position)]; }
    ColorGrid& Grid(int half) const { return *grids_[size_t(half)]; }
    ColorCell& Swatch() const { return *swatch_; }
    QLineEdit& NameEdit() const { return *name_; }
    QDialogButtonBox& Buttons() const { return *buttons_; }

    static constexpr int kStandardCells = 10;
    static constexpr int kGrayCells = 6;

private:
    uint16_t selected_ = 0;
    std::array<ColorCell*, kStandardCells> standard_{};
    std::array<ColorCell*, kGrayCells> gray_{};
    std::array<ColorGrid*, 2> grids_{};
    ColorCell* swatch_;
    QLineEdit* name_;
    QDialogButtonBox* buttons_;
};

// Runs the dialog with the index selected: the index chosen with OK, else the given one.
uint16_t RunSelectColorDialog(uint16_t colorIndex, QWidget* parent = nullptr);

} // namespace tracemill
