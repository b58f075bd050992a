/*
 * Lays hatch pattern lines over boundary paths and hands each drawn piece to a sink.
 * genHatchPatternFill takes the finest device scale of the viewports shown to set a least spacing.
 * It then calls genHatchPatternPieces, which builds the segment equations and the box and runs one
 * PatternFamily over all pattern lines. PatternFamily::draw steps lines out from the box centre
 * both ways. drawLine collects and sorts a line's crossings, genHatchDrawLineSpans picks spans by
 * style, and DashWalk cuts them into dashes. One work counter, shared by every family, bounds the
 * whole fill.
 */
#include "toolkit/display/hatch/pattern_fill.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/math_constants.h"
#include "toolkit/core/drawing.h"
#include "toolkit/display/display_context.h"
#include "toolkit/display/clip_stack.h"
#include "toolkit/display/hatch/crossing_sort.h"
#include "toolkit/display/linetype_drawer.h"
#include "toolkit/display/viewport_selection.h"

namespace tracemill {
namespace {

// A segment whose x values differ by less than this is vertical.
constexpr double kVerticalSegment = 1e-7;
// Angles and line crossings.
constexpr double kCrossingTolerance = 1e-6;
// A line whose slope is smaller than this is horizontal.
constexpr double kFlatSlope = 1e-6;

// True when both coordinates lie within 1e-6 of each other.
bool near(const Point2& p, const Point2& q) {
    return std::fabs(p.x - q.x) < kCrossingTolerance && std::fabs(p.y - q.y) < kCrossingTolerance;
}

// Inclusive at both ends, and the order of a and b does not matter.
bool between(double v, double a, double b) { return v >= std::min(a, b) && v <= std::max(a, b); }

// The point at distance t from p along the line's unit direction (cosine, sine).
Point2 along(const Point2& p, const HatchLine& line, double t) { return {p.x + t * line.cosine, p.y + t * line.sine}; }

// The dashes of one line, cut to the spans it draws; every piece and every element laid, dash or
// gap, is taken from the fill's work left.
class DashWalk {
  public:
    // Holds references to the line, dashes, work counter and sink, so it must not outlive them.
    // genHatchDrawLineSpans makes one per line.
    DashWalk(const HatchLine& line, const std::vector<double>& dashes, double patternLength, int64_t& workLeft,
             const HatchPieceSink& sink)
        : line_(line), dashes_(dashes), patternLength_(patternLength), workLeft_(workLeft), sink_(sink) {}

    void span(const Point2& from, const Point2& to) {
        // Once the work is spent, no further pieces are laid.
        if (workLeft_ <= 0) return;
        // Without dashes the span is one piece and costs one unit of work.
        if (dashes_.empty()) {
            --workLeft_;
            sink_(from, to);
            return;
        }
        const double length = std::hypot(to.x - from.x, to.y - from.y);
        // Where the pattern stands at `from`: it starts at the line's point. Elements that end
        // at or before that are passed over.
        const double dx = from.x - line_.point.x, dy = from.y - line_.point.y;
        // The phase is the distance from the line's point to `from`, taken modulo the pattern
        // length. With a length of 10 and `from` 23 ahead of the point, the phase is 3. When
        // `from` lies 23 behind, the phase is 10 - 3 = 7.
        const double r = std::fmod(std::hypot(dx, dy), patternLength_);
        const bool ahead = dx * line_.cosine + dy * line_.sine > 0.0;
        double phase = ahead ? r : patternLength_ - r;
        const size_t n = dashes_.size();
        size_t j = 0;
        // Skips whole elements that the phase covers, at most 2n of them, so zero-length dots
        // cannot loop forever. With dashes {5, -3, 2} and phase 7, the 5 is skipped (leaving 2)
        // and the walk stops at the gap of 3, with 1 of it left.
        for (size_t skipped = 0; skipped < 2 * n && phase > 0.0 && std::fabs(dashes_[j]) <= phase; ++skipped) {
            phase -= std::fabs(dashes_[j]);
            j = (j + 1) % n;
        }
        double element = std::max(std::fabs(dashes_[j]) - std::max(phase, 0.0), 0.0);
        double at = 0.0;
        // Each element visited, dash or gap, takes one unit of work. The loop ends when the span's
        // length is reached.
        while (workLeft_-- > 0) {
            const double take = std::min(element, length - at);
            // Negative elements are gaps and are not drawn. The piece that reaches the span's end
            // ends exactly at `to`, and a zero element gives a dot from a point to itself.
            if (dashes_[j] >= 0.0) sink_(along(from, line_, at), at + take >= length ? to : along(from, line_, at + take));
            at += take;
            if (at >= length) return;
            j = (j + 1) % n;
            element = std::fabs(dashes_[j]);
        }
        // The post-decrement leaves the counter at -1 when the work runs out, so it is set back to
        // 0.
        workLeft_ = 0;
    }

  private:
    const HatchLine& line_;
    const std::vector<double>& dashes_;
    double patternLength_;
    int64_t& workLeft_;
    const HatchPieceSink& sink_;
};

// The crossings of one line with all paths, and the work of one pattern line's family.
struct PatternFamily {
    // These members are references to the caller's data and parallel vectors, so a family lives
    // only within genHatchPatternPieces.
    const std::vector<HatchSegments>& paths;
    const std::vector<std::vector<HatchLineEquation>>& equations;
    const std::vector<uint8_t>& pathFlags;
    const FillBox& box;
    int16_t style;
    const HatchPieceSink& sink;
    // Families whose lines lie closer than this (drawing units) are passed over.
    double leastSpacing;
    // The one work budget, shared by every pattern line drawn through this family.
    int64_t workLeft = kHatchFillWork;
    // Buffers reused from line to line. crossingPaths holds the index of the path for each
    // crossing.
    std::vector<Point2> crossings;
    std::vector<int32_t> crossingPaths;

    void drawLine(const HatchLine& line, const HatchPatternLine& pattern, double patternLength) {
        // Each line tried costs one unit of work, whether or not it crosses anything.
        --workLeft;
        crossings.clear();
        crossingPaths.clear();
        for (size_t i = 0; i < paths.size(); ++i) {
            const HatchSegments& path = paths[i];
            for (size_t k = 0; k < path.size(); ++k) {
                Point2 hit;
                // equations[i][k] belongs to segment paths[i][k], since both were built in the
                // same order.
                if (genIntersectHatchSegment(path[k], equations[i][k], line, hit)) {
                    crossings.push_back(hit);
                    crossingPaths.push_back(int32_t(i));
                }
            }
        }
        // With fewer than two crossings there is no span.
        if (crossings.size() < 2) return;
        // An odd crossing count drops the crossing found last. Sorting has not happened yet, so
        // that crossing need not be the farthest along the line.
        if (crossings.size() % 2) {
            crossings.pop_back();
            crossingPaths.pop_back();
        }
        // Along the line's direction: by y for vertical lines, else by x.
        const int axis = line.vertical ? 1 : 0;
        // Sorting runs in the line's own direction, so the dash phase computed from each span's
        // `from` follows the pattern's direction.
        const bool ascending = line.vertical ? line.sine >= 0.0 : line.cosine >= 0.0;
        genSortCrossings(crossings.data(), int32_t(crossings.size()), crossingPaths.data(), axis, ascending);
        genHatchDrawLineSpans(line, crossings, crossingPaths, style, pathFlags, pattern.dashes, patternLength, workLeft,
                              sink);
    }

    void draw(const HatchPatternLine& pattern) {
        const double angle = pattern.angle;
        const Point2 base = pattern.base, offset = pattern.offset;
        if (!std::isfinite(angle) || !std::isfinite(base.x) || !std::isfinite(base.y) || !std::isfinite(offset.x) ||
            !std::isfinite(offset.y))
            return;
        double patternLength = 0.0;
        for (double dash : pattern.dashes) patternLength += std::fabs(dash);
        // Dashes that sum to no length, or to a non-finite length, skip the family. A pattern
        // without dashes has a length of 0 and is kept.
        if (!pattern.dashes.empty() && !(patternLength > 0.0 && std::isfinite(patternLength))) return;

        HatchLine line;
        // The slope is set to 0 for vertical lines and is not used for them.
        line.vertical = genIsVerticalAngle(angle);
        line.cosine = std::cos(angle);
        line.sine = std::sin(angle);
        line.slope = line.vertical ? 0.0 : std::tan(angle);
        // Distances across the lines, along the normal (-sin, cos).
        const double acrossOffset = offset.y * line.cosine - offset.x * line.sine;
        const double spacing = std::fabs(acrossOffset);
        // A zero, NaN or too small spacing skips the family without spending work.
        if (!(spacing > 0.0) || !std::isfinite(spacing) || spacing < leastSpacing) return;
        const Point2 centre{(box.minX + box.maxX) / 2.0, (box.minY + box.maxY) / 2.0};
        // The signed distance of the base point from the box centre, measured across the lines.
        const double acrossBase = (base.y - centre.y) * line.cosine - (base.x - centre.x) * line.sine;
        // The number of steps from the base point to the line through the centre (one past it).
        double k = std::floor(std::fabs(acrossBase) / spacing) + 1.0;
        if (std::fabs(acrossBase + acrossOffset) > std::fabs(acrossBase)) k = -k;

        for (const double direction : {1.0, -1.0}) {
            // The forward sweep starts at k and the backward sweep at k - 1, so no step is drawn
            // twice.
            double step = direction > 0.0 ? k : k - 1.0;
            for (int32_t count = 0; count < kHatchLinesPerSweep && workLeft > 0; ++count, step += direction) {
                line.point = {base.x + step * offset.x, base.y + step * offset.y};
                // The intercept of the line through the stepped point, used by the box test and by
                // the crossings.
                line.intercept = line.point.y - line.slope * line.point.x;
                if (genHatchLineHitsBox(line, box))
                    drawLine(line, pattern, patternLength);
                else if (count > 1)
                    break;
            }
        }
    }
};

} // namespace

// The box is only widened, never reset, so the caller starts it inverted. Each equation passes
// through the segment's end point.
void genHatchSegmentEquations(const HatchSegments& path, std::vector<HatchLineEquation>& out, FillBox& box) {
    out.clear();
    out.reserve(path.size());
    for (const HatchSegment& s : path) {
        HatchLineEquation equation;
        if (std::fabs(s.start.x - s.end.x) < kVerticalSegment) {
            equation.vertical = true;
        } else {
            equation.slope = (s.end.y - s.start.y) / (s.end.x - s.start.x);
            equation.intercept = s.end.y - equation.slope * s.end.x;
        }
        out.push_back(equation);
        for (const Point2& p : {s.start, s.end}) {
            box.minX = std::min(box.minX, p.x);
            box.minY = std::min(box.minY, p.y);
            box.maxX = std::max(box.maxX, p.x);
            box.maxY = std::max(box.maxY, p.y);
        }
    }
}

bool genIsVerticalAngle(double angle) {
    // For example, angle 3pi/2 gives turns = 1, a fraction of 0, so the line is vertical. Angle
    // pi/2 + 1e-7 gives a fraction of about 3e-8, also vertical.
    const double turns = (angle - kPi / 2.0) / kPi;
    const double fraction = std::fabs(turns - std::trunc(turns));
    return fraction < kCrossingTolerance || fraction > 1.0 - kCrossingTolerance;
}

bool genHatchLineHitsBox(const HatchLine& line, const FillBox& box) {
    const Point2& p = line.point;
    // A vertical line tests its x against the box, and a nearly flat line its y. Any other line
    // tests where it meets each of the four box edges.
    if (line.vertical) return p.x >= box.minX && p.x <= box.maxX;
    if (std::fabs(line.slope) < kFlatSlope) return p.y >= box.minY && p.y <= box.maxY;
    const double m = line.slope, b = line.intercept;
    return between(m * box.minX + b, box.minY, box.maxY) || between(m * box.maxX + b, box.minY, box.maxY) ||
           between((box.minY - b) / m, box.minX, box.maxX) || between((box.maxY - b) / m, box.minX, box.maxX);
}

int genIntersectHatchSegment(const HatchSegment& segment, const HatchLineEquation& equation, const HatchLine& line,
                             Point2& out) {
    const Point2& p1 = segment.start;
    const Point2& p2 = segment.end;
    Point2 hit;
    bool inside = false;
    // There are three cases: a vertical line meets a sloped segment, a sloped line meets a
    // vertical segment, or two sloped lines meet. Only the general case tests slopes for
    // parallelism.
    if (line.vertical) {
        if (equation.vertical) return 0;
        const double x = line.point.x;
        hit = {x, equation.slope * x + equation.intercept};
        inside = between(x, p1.x, p2.x);
    } else if (equation.vertical) {
        // The line's y at the segment's x, from the line's point and slope.
        const double y = (p1.x - line.point.x) * line.slope + line.point.y;
        hit = {p1.x, y};
        inside = between(y, p1.y, p2.y);
    } else {
        if (std::fabs(line.slope - equation.slope) < kCrossingTolerance) return 0;
        const double x = (equation.intercept - line.intercept) / (line.slope - equation.slope);
        hit = {x, line.slope * x + line.intercept};
        // Only x is tested in this case, since the hit lies on the segment's own line.
        inside = between(x, p1.x, p2.x);
    }
    if (!(inside || near(hit, p2)) || near(hit, p1)) return 0;
    out = hit;
    return 1;
}

void genHatchDrawLineSpans(const HatchLine& line, const std::vector<Point2>& crossings,
                           const std::vector<int32_t>& paths, int16_t style, const std::vector<uint8_t>& pathFlags,
                           const std::vector<double>& dashes, double patternLength, int64_t& workLeft,
                           const HatchPieceSink& sink) {
    DashWalk walk(line, dashes, patternLength, workLeft, sink);
    // A parity flag per path, toggled at each crossing of that path.
    std::vector<uint8_t> inside(pathFlags.size(), 0);
    const size_t count = std::min(crossings.size(), paths.size());
    // Each crossing toggles its path, and depth counts the paths the line is inside after it. For
    // an outer path 0 and an island path 1 crossed as 0, 1, 1, 0, the depths are 1, 2, 1: outer
    // draws the first and third spans, and ignore draws all three.
    if (style == kHatchStyleOuter || style == kHatchStyleIgnore) {
        int32_t depth = 0;
        for (size_t k = 0; k + 1 < count; ++k) {
            uint8_t& flag = inside[size_t(paths[k])];
            flag ^= 1;
            depth += flag ? 1 : -1;
            if (style == kHatchStyleOuter ? depth == 1 : depth > 0) walk.span(crossings[k], crossings[k + 1]);
        }
        return;
    }
    // Text boxes: entering one leaves out what follows until it is left again.
    int32_t textBoxes = 0;
    // Only crossings of text-box paths change the count, which goes up on entering a box and down
    // on leaving it.
    auto passTextBox = [&](size_t k) {
        const size_t path = size_t(paths[k]);
        if (!(pathFlags[path] & kHatchPathTextBox)) return;
        textBoxes += inside[path] ? -1 : 1;
        inside[path] ^= 1;
    };
    // Pairs (0, 1), (2, 3) and so on are drawn. Crossing k updates the text-box count before its
    // span is drawn and crossing k + 1 updates it after, so a span is left out only while the line
    // is inside some text box.
    for (size_t k = 0; k + 1 < count; k += 2) {
        passTextBox(k);
        if (textBoxes == 0) walk.span(crossings[k], crossings[k + 1]);
        passTextBox(k + 1);
    }
}

int64_t genHatchPatternPieces(const std::vector<HatchSegments>& paths, const std::vector<uint8_t>& pathFlags,
                              const std::vector<HatchPatternLine>& lines, int16_t style, const HatchPieceSink& sink,
                              double leastSpacing) {
    // The box starts inverted so that the first point sets it. When no path has a segment it stays
    // inverted, and nothing is drawn or counted.
    FillBox box{1e300, 1e300, -1e300, -1e300};
    std::vector<std::vector<HatchLineEquation>> equations(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) genHatchSegmentEquations(paths[i], equations[i], box);
    if (!(box.minX <= box.maxX) || !(box.minY <= box.maxY)) return 0;
    std::vector<uint8_t> flags = pathFlags;
    // Paths without a flag get 0, and flags beyond the number of paths are dropped.
    flags.resize(paths.size(), 0);
    const double diagonal = std::hypot(box.maxX - box.minX, box.maxY - box.minY);
    // For example, a diagonal of 1000 gives a least spacing of 1000 / 100000 = 0.01 unless
    // `leastSpacing` is larger.
    const double least = std::max(leastSpacing, diagonal / kHatchMostLinesAcross);
    // A single family runs every pattern line, so they all spend from one budget.
    PatternFamily family{paths, equations, flags, box, style, sink, least, kHatchFillWork, {}, {}};
    for (const HatchPatternLine& line : lines) {
        if (family.workLeft <= 0) break;
        family.draw(line);
    }
    // The work spent, with any overdraw of the counter clamped at 0.
    return kHatchFillWork - std::max<int64_t>(family.workLeft, 0);
}

void genHatchPatternFill(Drawing* drawing, const Matrix4* matrices, const std::vector<HatchSegments>& paths,
                         const std::vector<uint8_t>& pathFlags, const std::vector<HatchPatternLine>& lines,
                         int16_t style, double elevation, const LinetypeRecord* linetype) {
    DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    // Nothing is drawn without a display context or matrices.
    if (!context || !matrices) return;
    // Without a linetype, or with a linetype that has no dashes, pieces are drawn as plain
    // segments.
    const bool plain = !linetype || linetype->dashCount == 0;
    // The finest view the hatch is drawn in sets the closest lines that can be shown.
    double finest = 0.0;
    const ViewportRange range = genEntityViewports(*context);
    for (int i = range.first; i <= range.last; ++i) {
        // The largest device scale among the viewports shown. A scale of 100 gives a least spacing
        // of (1/256) / 100, about 3.9e-5 drawing units.
        if (genViewportShows(*context, i)) finest = std::max(finest, genMatrixDeviceScale(matrices[i]));
    }
    // When no viewport is shown or the scale is not finite, the least spacing is 0 and no
    // device-based limit applies.
    const double leastSpacing = finest > 0.0 && std::isfinite(finest) ? kHatchLeastDeviceSpacing / finest : 0.0;
    genHatchPatternPieces(paths, pathFlags, lines, style, [&](const Point2& from, const Point2& to) {
        const Point3 p{from.x, from.y, elevation}, q{to.x, to.y, elevation};
        if (plain) {
            for (int i = range.first; i <= range.last; ++i) {
                // A plain piece is drawn into each shown viewport separately.
                if (genViewportShows(*context, i)) genDrawSegmentInViewport(drawing, p, q, matrices, i);
            }
        } else {
            // A linetyped piece gets a fresh counter value for its run of the linetype.
            genDrawLinetypedSegment(drawing, p, q, matrices, linetype, nullptr, ++context->segmentCounter, 0.0);
        }
        // The counter also goes up once for every piece drawn.
        ++context->segmentCounter;
    }, leastSpacing);
}

} // namespace tracemill
