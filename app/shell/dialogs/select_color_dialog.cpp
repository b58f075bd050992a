/*
 * Builds the colour dialog's widgets and sends every cell click and grid pick through one lambda
 * into SelectColor, which stores the index and refreshes the name field and swatch. The standard
 * and grey rows, the two palette grids and the selected-colour row are laid out in a window of
 * fixed size. RunSelectColorDialog shows it modally and returns the picked index only when the
 * user presses OK.
 */
#include "app/shell/dialogs/select_color_dialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "app/render/screen_colors.h"
#include "app/shell/dialogs/dialog_texts.h"
#include "app/shell/widgets/color_cells.h"

namespace tracemill {
namespace {

// The six grey cells take the indices from here upward in order, 250 to 255.
constexpr int kFirstGray = 250;
// Between the two grids.
constexpr int kGridGap = 2;

} // namespace

SelectColorDialog::SelectColorDialog(uint16_t colorIndex, QWidget* parent)
    : QDialog(parent), swatch_(new ColorCell(colorIndex)), name_(new QLineEdit),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel)) {
    setWindowTitle(DialogText("SelColorDlgCaption", "Select Color"));
    SetOkCancelTexts(*buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] { accept(); });
    connect(buttons_, &QDialogButtonBox::rejected, this, [this] { reject(); });
    name_->setReadOnly(true);
    // One handler serves every cell and both grids; the int a click delivers is narrowed to the
    // 16-bit index the dialog stores.
    auto select = [this](int index) { SelectColor(uint16_t(index)); };

    auto* standardGroup = new QGroupBox(DialogText("SelColorStandardColors", "Standard Colors"));
    auto* standardRow = new QHBoxLayout(standardGroup);
    // The modulo maps positions 0 to 8 to indices 1 to 9, and position 9 to (9 + 1) % 10 = 0.
    for (int position = 0; position < kStandardCells; ++position) {
        // 1 to 9 from the left, then 0.
        auto* cell = new ColorCell((position + 1) % kStandardCells);
        cell->setFixedSize(ColorCell::kSize, ColorCell::kSize);
        cell->onClicked = select;
        standardRow->addWidget(cell);
        standard_[size_t(position)] = cell;
    }
    auto* grayGroup = new QGroupBox(DialogText("SelColorGrayColors", "Gray Shades"));
    auto* grayRow = new QHBoxLayout(grayGroup);
    for (int position = 0; position < kGrayCells; ++position) {
        auto* cell = new ColorCell(kFirstGray + position);
        cell->setFixedSize(ColorCell::kSize, ColorCell::kSize);
        cell->onClicked = select;
        grayRow->addWidget(cell);
        gray_[size_t(position)] = cell;
    }
    auto* paletteGroup = new QGroupBox(DialogText("SelColorAllColors", "Full Color Pallete"));
    auto* paletteColumn = new QVBoxLayout(paletteGroup);
    paletteColumn->setSpacing(kGridGap);
    for (const ColorGrid::Half half : {ColorGrid::Half::Upper, ColorGrid::Half::Lower}) {
        auto* grid = new ColorGrid(half);
        grid->onPicked = select;
        paletteColumn->addWidget(grid);
        // The upper grid is stored at 0 and the lower at 1, the numbering Grid(int) takes.
        grids_[half == ColorGrid::Half::Upper ? 0 : 1] = grid;
    }
    auto* selectedGroup = new QGroupBox(DialogText("SelColorSelColor", "Selected Color"));
    auto* selectedRow = new QHBoxLayout(selectedGroup);
    // The swatch is three cells wide and one tall; the name field stretches over the rest of the
    // row.
    swatch_->setFixedSize(3 * ColorCell::kSize, ColorCell::kSize);
    selectedRow->addWidget(swatch_);
    selectedRow->addWidget(name_, 1);

    auto* upperRow = new QHBoxLayout;
    upperRow->addWidget(standardGroup);
    upperRow->addWidget(grayGroup);
    upperRow->addStretch(1);
    auto* lowerRow = new QHBoxLayout;
    lowerRow->addWidget(selectedGroup, 1);
    lowerRow->addWidget(buttons_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(upperRow);
    layout->addWidget(paletteGroup);
    layout->addLayout(lowerRow);
    // SetFixedSize pins the window to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // This call comes last, once the swatch and the name field exist, so both show the starting
    // index.
    SelectColor(colorIndex);
}

void SelectColorDialog::SelectColor(uint16_t colorIndex) {
    selected_ = colorIndex;
    std::string name;
    // Only the name filled in through the pointer is used here.
    GetAciColor(int16_t(colorIndex), &name, true);
    name_->setText(QString::fromStdString(name));
    swatch_->SetColorIndex(colorIndex);
}

uint16_t RunSelectColorDialog(uint16_t colorIndex, QWidget* parent) {
    SelectColorDialog dialog(colorIndex, parent);
    // Cancel or closing the window returns the caller's index, even after the user clicked other
    // colours in the meantime.
    return dialog.exec() == QDialog::Accepted ? dialog.GetSelectedColor() : colorIndex;
}

} // namespace tracemill
