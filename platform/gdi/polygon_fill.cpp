#include "platform/gdi/polygon_fill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace tracemill::gdi {
namespace {

struct Edge {
    double x0, y0, x1, y1; // y0 < y1
    int direction;         // +1 downwards in the loop's order, -1 upwards
};

struct Crossing {
    double x;
    int direction;
};

// Every interval of a row (its sample line y + `sample`) that lies inside the loops under the
// rule, from crossing a to crossing b: `inside(row, a, b)`. With `swapped` x and y trade places
// (the rows are the columns of the picture).
template <class Inside>
void scanInteriors(std::span<const Point> points, std::span<const int> counts, FillMode mode, bool swapped,
                   double sample, int64_t firstAllowed, int64_t endAllowed, Inside inside) {
    std::vector<Edge> edges;
    size_t start = 0;
    for (int count : counts) {
        if (count <= 0) continue;
        if (start + size_t(count) > points.size()) break;
        for (int i = 0; i < count; ++i) {
            Point a = points[start + size_t(i)];
            Point b = points[start + size_t((i + 1) % count)];
            if (swapped) {
                std::swap(a.x, a.y);
                std::swap(b.x, b.y);
            }
            if (a.y == b.y) continue;
            if (a.y < b.y) edges.push_back({double(a.x), double(a.y), double(b.x), double(b.y), 1});
            else edges.push_back({double(b.x), double(b.y), double(a.x), double(a.y), -1});
        }
        start += size_t(count);
    }
    if (edges.empty() || endAllowed <= firstAllowed) return;
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });

    double minY = edges.front().y0, maxY = edges.front().y1;
    for (const Edge& e : edges) maxY = std::max(maxY, e.y1);
    // Rows whose sample line y + sample lies inside [minY, maxY).
    const int64_t firstRow = std::max<int64_t>(firstAllowed, int64_t(std::ceil(minY - sample)));
    const int64_t lastRow = std::min<int64_t>(endAllowed - 1, int64_t(std::ceil(maxY - sample)) - 1);

    std::vector<const Edge*> active;
    std::vector<Crossing> crossings;
    size_t next = 0;
    for (int64_t row = firstRow; row <= lastRow; ++row) {
        const double yc = double(row) + sample;
        while (next < edges.size() && edges[next].y0 <= yc) active.push_back(&edges[next++]);
        std::erase_if(active, [yc](const Edge* e) { return e->y1 <= yc; });
        crossings.clear();
        for (const Edge* e : active) {
            if (e->y0 > yc) continue;
            const double t = (yc - e->y0) / (e->y1 - e->y0);
            crossings.push_back({e->x0 + t * (e->x1 - e->x0), e->direction});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].direction;
            const bool in = mode == FillMode::Alternate ? (i % 2 == 0) : winding != 0;
            if (in) inside(row, crossings[i].x, crossings[i + 1].x);
        }
    }
}

// Where a pixel (x, y) is sampled: at its centre (x + 0.5, y + 0.5), the integer coordinates
// being the corners of pixels; or at the point (x, y) itself, where lines put the pixel.
constexpr double kPixelCentre = 0.5;
constexpr double kLinePoint = 0.0;

// The first pixel whose sample lies at or after the crossing.
int64_t firstSampleFrom(double crossing, double sample) {
    return int64_t(std::ceil(crossing - sample));
}

// The pixel that holds the middle of an interval between crossings a and b that holds no
// pixel centre; none when it holds one.
std::optional<int64_t> dropoutPixel(double a, double b) {
    if (firstSampleFrom(a, kPixelCentre) < firstSampleFrom(b, kPixelCentre)) return std::nullopt;
    return int64_t(std::floor((a + b) / 2.0));
}

// The rows' spans of pixels sampled inside the loops; with `keepThin` also the pixel of each
// interval that holds no centre.
void rowSpans(std::span<const Point> points, std::span<const int> counts, FillMode mode, const Rect& bounds,
              double sample, bool keepThin, std::vector<PixelRect>& spans) {
    if (bounds.right <= bounds.left) return;
    scanInteriors(points, counts, mode, false, sample, bounds.top, bounds.bottom,
                  [&](int64_t row, double a, double b) {
                      // Pixels whose sample x + sample lies in [left crossing, right crossing).
                      const int64_t x0 = std::max<int64_t>(bounds.left, firstSampleFrom(a, sample));
                      const int64_t x1 = std::min<int64_t>(bounds.right, firstSampleFrom(b, sample));
                      if (x1 > x0) {
                          spans.push_back({int32_t(x0), int32_t(row), int32_t(x1 - x0), 1});
                      } else if (keepThin) {
                          const std::optional<int64_t> x = dropoutPixel(a, b);
                          if (x && *x >= bounds.left && *x < bounds.right)
                              spans.push_back({int32_t(*x), int32_t(row), 1, 1});
                      }
                  });
}

} // namespace

void fillPolygonSpans(std::span<const Point> points, std::span<const int> counts, FillMode mode,
                      const Rect& bounds, std::vector<PixelRect>& spans) {
    rowSpans(points, counts, mode, bounds, kPixelCentre, false, spans);
}

void fillOutlinedPolygonSpans(std::span<const Point> points, std::span<const int> counts, FillMode mode,
                              const Rect& bounds, std::vector<PixelRect>& spans) {
    rowSpans(points, counts, mode, bounds, kLinePoint, false, spans);
}

void fillPolygonSpansKeepingThinParts(std::span<const Point> points, std::span<const int> counts,
                                      FillMode mode, const Rect& bounds, std::vector<PixelRect>& spans) {
    if (bounds.bottom <= bounds.top) return;
    rowSpans(points, counts, mode, bounds, kPixelCentre, true, spans);
    // Columns: a part thinner than a pixel across the rows (a bar between two row centres).
    scanInteriors(points, counts, mode, true, kPixelCentre, bounds.left, bounds.right,
                  [&](int64_t column, double a, double b) {
                      const std::optional<int64_t> y = dropoutPixel(a, b);
                      if (y && *y >= bounds.top && *y < bounds.bottom)
                          spans.push_back({int32_t(column), int32_t(*y), 1, 1});
                  });
}

} // namespace tracemill::gdi
