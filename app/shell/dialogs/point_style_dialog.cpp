/*
 * Shows the point symbols as a grid of plain cells and lets the user pick one and set the point
 * size, either relative to the screen or in drawing units. The cells draw nothing themselves. The
 * dialog filters their events, paints each sample with DrawPointStyleCell and selects a cell on a
 * left click. The header's size is split into a unit flag and a magnitude for editing. The two are
 * joined again by GetHeaderSize once accept has parsed the edit. EditPointStyle runs the dialog
 * modally and writes the mode and size back only after Ok.
 */
#include "app/shell/dialogs/point_style_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/shell/dialogs/dialog_texts.h"
#include "app/shell/number_text.h"
#include "app/shell/property_dialog_rules.h"
#include "app/shell/ui_services.h"
#include "app/shell/widgets/color_edit.h"
#include "app/shell/widgets/link_static.h"

namespace tracemill {
namespace {

// Half the side of the square, and the circle's radius. The cross and diagonal strokes reach 3 to
// 4 pixels beyond it.
constexpr int kFigureRadius = 10;
constexpr int kCellGapX = 11;
constexpr int kCellGapY = 10;
constexpr int kCellMargin = 10;

} // namespace

// The mode is decoded by subtraction, not by bit tests: 64 adds a square, then 32 adds a circle,
// and the rest picks the figure. Mode 98 gives 98 - 64 - 32 = 2, so square, circle and plus. A
// rest of 0 is a dot, 3 a diagonal cross and 4 a tick up from the centre. Any other rest draws no
// figure.
void DrawPointStyleCell(QPainter& painter, const QRect& cell, int mode, bool selected) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(selected ? QColor(128, 128, 128) : QColor(192, 192, 192));
    painter.setBrush(selected ? QColor(0, 0, 0) : QColor(192, 192, 192));
    // A non-antialiased one-pixel outline covers width + 1 pixels. Shrinking the rect by one keeps
    // the frame inside the cell.
    painter.drawRect(cell.adjusted(0, 0, -1, -1));
    const QColor ink = selected ? Qt::white : Qt::black;
    // Width 0 is Qt's cosmetic pen: always one pixel, whatever the transform.
    painter.setPen(QPen(ink, 0));
    painter.setBrush(Qt::NoBrush);
    const int r = kFigureRadius;
    // For a 40 x 35 cell at the origin, the centre is (20, 17). The plus then runs from x = 6 to
    // 33 and from y = 3 to 30, all inside the cell.
    const int cx = cell.left() + cell.width() / 2, cy = cell.top() + cell.height() / 2;
    int s = mode;
    if (s >= 64) {
        painter.drawRect(cx - r, cy - r, 2 * r, 2 * r);
        s -= 64;
    }
    if (s >= 32) {
        // Inset by one pixel on each side, so the circle sits just inside the square of mode 64.
        painter.drawEllipse(QRect(QPoint(cx - r + 1, cy - r + 1), QPoint(cx + r - 1, cy + r - 1)));
        s -= 32;
    }
    switch (s) {
    case 0: painter.drawPoint(cx, cy); break;
    case 2:
        painter.drawLine(cx - r - 4, cy, cx + r + 3, cy);
        painter.drawLine(cx, cy - r - 4, cx, cy + r + 3);
        break;
    case 3:
        painter.drawLine(cx - r - 3, cy - r - 3, cx + r + 2, cy + r + 2);
        painter.drawLine(cx + r + 3, cy - r - 3, cx - r - 2, cy + r + 2);
        break;
    case 4: painter.drawLine(cx, cy - r, cx, cy - 1); break;
    default: break;
    }
    painter.restore();
}

PointStyleDialog::PointStyleDialog(int mode, double size, QWidget* parent)
    : QDialog(parent), mode_(mode), sizeEdit_(new ColorEdit(this)),
      relative_(new QRadioButton(DialogText("PtTypeRelative", "Set Size &Relative to Screen"), this)),
      absolute_(new QRadioButton(DialogText("PtTypeAbsolute", "Set Size in &Absolute Units"), this)),
      unitLabel_(new QLabel(this)) {
    setWindowTitle(DialogText("PtTypeDlgCaption", "Point style"));
    // Splits the header value into the absolute flag and a magnitude. The edit below shows the
    // magnitude, never the sign.
    const PointSizeSetting setting = PointSizeOfHeader(size);
    absoluteUnits_ = setting.absolute;
    size_ = setting.size;
    // A mode that matches no cell leaves this at -1, so no cell is drawn as selected.
    selectedCell_ = PointStyleCellOfMode(mode);

    // The cells: five a row, each 40 x 35 pixels, 11 apart across and 10 down.
    auto* cellArea = new QWidget(this);
    const int rows = kPointStyleCellCount / kPointStyleCellsPerRow;
    // With five cells a row and four rows: width 20 + 5 * 51 - 11 = 264 and height 20 + 4 * 45 -
    // 10 = 190.
    cellArea->setFixedSize(2 * kCellMargin + kPointStyleCellsPerRow * (kCellWidth + kCellGapX) - kCellGapX,
                           2 * kCellMargin + rows * (kCellHeight + kCellGapY) - kCellGapY);
    for (int i = 0; i < kPointStyleCellCount; ++i) {
        auto* cell = new BlankStatic(cellArea);
        // Cell i goes in column i % per-row and row i / per-row. With five a row, cell 7 lands at
        // x = 10 + 2 * 51 = 112 and y = 10 + 45 = 55.
        cell->setGeometry(kCellMargin + i % kPointStyleCellsPerRow * (kCellWidth + kCellGapX),
                          kCellMargin + i / kPointStyleCellsPerRow * (kCellHeight + kCellGapY), kCellWidth, kCellHeight);
        cell->installEventFilter(this);
        cells_[size_t(i)] = cell;
    }

    sizeEdit_->SetKeyFilter(nullptr, UnsignedNumberFilter);
    sizeEdit_->setText(QString::fromStdString(FormatNumber(size_, 4)));
    auto* sizeLabel = new QLabel(DialogText("PtTypeSize", "Point &Size"), this);
    sizeLabel->setBuddy(sizeEdit_);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(sizeLabel);
    sizeRow->addWidget(sizeEdit_, 1);
    sizeRow->addWidget(unitLabel_);
    // These are connected to clicked rather than toggled, so the setChecked calls inside
    // SetAbsolute do not fire them again.
    connect(relative_, &QRadioButton::clicked, this, [this] { SetAbsolute(false); });
    connect(absolute_, &QRadioButton::clicked, this, [this] { SetAbsolute(true); });
    // Sets the initial radio state and the unit label from the header's flag.
    SetAbsolute(absoluteUnits_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetOkCancelTexts(*buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cellArea, 0, Qt::AlignHCenter);
    layout->addLayout(sizeRow);
    layout->addWidget(relative_);
    layout->addWidget(absolute_);
    layout->addWidget(buttons);
}

void PointStyleDialog::SetAbsolute(bool absolute) {
    absoluteUnits_ = absolute;
    relative_->setChecked(!absolute);
    absolute_->setChecked(absolute);
    // A relative size is a percentage, so the label shows "%".
    unitLabel_->setText(absolute ? DialogText("PtTypeUnits", "Units") : QStringLiteral("%"));
}

double PointStyleDialog::GetHeaderSize() const { return HeaderPointSize({absoluteUnits_, size_}); }

void PointStyleDialog::SelectCell(int cell) {
    // Out-of-range indices are ignored and leave the selection as it was.
    if (cell < 0 || cell >= kPointStyleCellCount) return;
    const int previous = selectedCell_;
    selectedCell_ = cell;
    mode_ = PointStyleModeOfCell(cell);
    // Only the old and new cells are repainted. previous is -1 when the starting mode matched no
    // cell.
    if (previous >= 0) cells_[size_t(previous)]->update();
    cells_[size_t(cell)]->update();
}

bool PointStyleDialog::eventFilter(QObject* watched, QEvent* event) {
    // The cells paint nothing themselves: the dialog paints each sample.
    for (int i = 0; i < kPointStyleCellCount; ++i) {
        if (watched != cells_[size_t(i)]) continue;
        if (event->type() == QEvent::Paint) {
            // Returning true below stops the cell's own paint event, so only this sample appears.
            QPainter painter(cells_[size_t(i)]);
            DrawPointStyleCell(painter, cells_[size_t(i)]->rect(), PointStyleModeOfCell(i), i == selectedCell_);
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            SelectCell(i);
            return true;
        }
    }
    // Other events, and any watched object that is not a cell, go to the base filter.
    return QDialog::eventFilter(watched, event);
}

void PointStyleDialog::accept() {
    double size = 0.0;
    // On failure size_ keeps its old value and the dialog stays open. The unit flag needs no
    // reading here, because the radio buttons update it as they are clicked.
    if (!ParseNumber(sizeEdit_->text().toStdString(), size) || size < 0.0) {
        sizeEdit_->setFocus();
        CUiServices::Get().ShowMessage(DialogText("ParamError", "Parameter error!").toStdString(), this);
        return;
    }
    size_ = size;
    QDialog::accept();
}

bool EditPointStyle(int* mode, double* size, QWidget* parent) {
    // Null arguments return false without showing the dialog. After Cancel, the values pointed to
    // are left unchanged.
    if (!mode || !size) return false;
    PointStyleDialog dialog(*mode, *size, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    *mode = dialog.GetMode();
    *size = dialog.GetHeaderSize();
    return true;
}

} // namespace tracemill
