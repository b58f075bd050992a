/*
 * Paints palette indices with ColorOfIndex. ColorCell fills its whole rectangle and reports a
 * left-button release inside it. ColorGrid keeps one geometry in CellRect, which both painting and
 * ColorIndexAt use, so what is drawn and what a click picks always agree. The geometry functions
 * are static, so points can be mapped to indices without a widget.
 */
#include "app/shell/widgets/color_cells.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/render/screen_colors.h"

namespace tracemill {
namespace {

// The 18-pixel pitch around a 16-pixel square leaves 2 pixels; CellRect's 17-pixel hit square adds
// one, so one pixel between cells picks nothing.
constexpr int kPitch = 18;
constexpr int kSquare = 16;

// The row (0 at the top) of the digit u in a half, or -1 when the half holds no such digit.
int RowOfDigit(ColorGrid::Half half, int u) {
    // Upper: u 8 gives row 0, 6 row 1, down to 0 row 4. Lower: u 1 gives row 0, 3 row 1, down to 9
    // row 4.
    if (half == ColorGrid::Half::Upper) return u % 2 == 0 ? (8 - u) / 2 : -1;
    return u % 2 == 1 ? (u - 1) / 2 : -1;
}

} // namespace

QColor ColorOfIndex(int colorIndex) {
    const gdi::ColorRef color = GetAciColor(int16_t(colorIndex), nullptr, true);
    return QColor(gdi::redOf(color), gdi::greenOf(color), gdi::blueOf(color));
}

ColorCell::ColorCell(int colorIndex, QWidget* parent) : QWidget(parent), colorIndex_(colorIndex) {}

void ColorCell::SetColorIndex(int colorIndex) {
    colorIndex_ = colorIndex;
    update();
}

void ColorCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ColorOfIndex(colorIndex_));
}

void ColorCell::mouseReleaseEvent(QMouseEvent* event) {
    // The release must fall inside the cell, so pressing and dragging out cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClicked)
        onClicked(colorIndex_);
}

ColorGrid::ColorGrid(Half half, QWidget* parent) : QWidget(parent), half_(half) {
    setFixedSize(kWidth, kHeight);
}

QRect ColorGrid::CellRect(Half half, int colorIndex) {
    if (colorIndex < 10 || colorIndex > 249) return {};
    const int column = colorIndex / 10;
    const int row = RowOfDigit(half, colorIndex % 10);
    if (row < 0) return {};
    const int top = half == Half::Upper ? 4 : 2;
    // Index 137 in the lower half: column 13, digit 7, row 3, top 2, so QRect(219, 56, 17, 17).
    return QRect((column - 1) * kPitch + 3, row * kPitch + top, kSquare + 1, kSquare + 1);
}

int ColorGrid::ColorIndexAt(Half half, QPoint point) {
    // Scans the half's 120 cells (24 columns by 5 digits) through CellRect.
    for (int column = 1; column <= kColumns; ++column)
        for (int u = half == Half::Upper ? 0 : 1; u <= 9; u += 2) {
            const int index = 10 * column + u;
            if (CellRect(half, index).contains(point)) return index;
        }
    return -1;
}

void ColorGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(Qt::black);
    for (int column = 1; column <= kColumns; ++column)
        for (int u = half_ == Half::Upper ? 0 : 1; u <= 9; u += 2) {
            const int index = 10 * column + u;
            const QRect cell = CellRect(half_, index);
            const QRect square(cell.topLeft(), QSize(kSquare, kSquare));
            painter.fillRect(square, ColorOfIndex(index));
            // The -1 keeps the 1-pixel frame inside the 16 filled pixels.
            painter.drawRect(square.adjusted(0, 0, -1, -1));
        }
}

void ColorGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int index = ColorIndexAt(half_, event->position().toPoint());
    if (index >= 0 && onPicked) onPicked(index);
}

} // namespace tracemill
