// Small widgets that show colour indices of the drawing palette, as the colour dialogs paint
// them: a cell filled with one index's colour that answers a click, and one half of the full
// palette (the indices 10 to 249) as a grid of 24 columns by 5 rows of framed squares. The
// colours are those of the colour working table, index 7 always white.
#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>
#include <functional>

namespace tracemill {

// The colour an index is shown with (7 white, whatever the background).
QColor ColorOfIndex(int colorIndex);

// A rectangle filled with the colour of an index.
class ColorCell : public QWidget {
public:
    // The size of the standard and grey cells.
    static constexpr int kSize = 20;

    explicit ColorCell(int colorIndex, QWidget* parent = nullptr);

    int GetColorIndex() const { return colorIndex_; }
    // Shows another index (repaints).
    void SetColorIndex(int colorIndex);
    // A left click on the cell.
    std::function<void(int colorIndex)> onClicked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int colorIndex_;
};

// Half of the full palette. Column c (1 to 24) holds the indices 10 c + u; the upper half the
// even u, 8 at the top down to 0, the lower half the odd u, 1 at the top down to 9. Each cell
// is a 16 x 16 square framed in black on an 18-pixel pitch; a click on a cell (its edges
// included) picks its index, a click between cells picks nothing.
class ColorGrid : public QWidget {
public:
    enum class Half { Upper, Lower };
    static constexpr int kWidth = 450;
    static constexpr int kHeight = 95;
    static constexpr int kColumns = 24;
    static constexpr int kRows = 5;

    explicit ColorGrid(Half half, QWidget* parent = nullptr);

    Half GetHalf() const { return half_; }
    // The square of an index of this half, from its left top pixel to 16 pixels right and
    // down (edges included); an empty rectangle for an index of the other half or outside 10
    // to 249.
    static QRect CellRect(Half half, int colorIndex);
    // The index whose square holds the point, or -1.
    static int ColorIndexAt(Half half, QPoint point);

    std::function<void(int colorIndex)> onPicked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Half half_;
};

} // namespace tracemill
