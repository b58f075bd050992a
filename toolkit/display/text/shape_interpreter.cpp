#include "toolkit/display/text/shape_interpreter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/byte_order.h"
#include "base/math_constants.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/fonts/shape_access.h"
#include "toolkit/core/fonts/shape_font.h"
#include "toolkit/core/matrix4.h"
#include "toolkit/display/clip/clipped_line.h"
#include "toolkit/display/display_context.h"
#include "toolkit/display/extents_collection.h"
#include "toolkit/display/linetype_drawer.h"
#include "toolkit/display/text/glyph_output.h"
#include "toolkit/display/text/shape_reach.h"
#include "toolkit/display/text/shape_text_state.h"

namespace tracemill {

namespace {

constexpr double kOctant = kPi / 4.0;

// Command codes of shape definitions; 16 to 255 are vector bytes (length in the high nibble,
// direction in the low one).
enum : uint8_t {
    kEndOfShape = 0,
    kPenDown = 1,
    kPenUp = 2,
    kDivideScale = 3,
    kMultiplyScale = 4,
    kPushPosition = 5,
    kPopPosition = 6,
    kSubshape = 7,
    kDisplacement = 8,
    kDisplacements = 9,
    kOctantArc = 10,
    kFractionalArc = 11,
    kBulgeArc = 12,
    kBulgeArcs = 13,
    kVerticalOnly = 14,
};

// The unit steps of the 16 vector directions.
constexpr double kDirectionX[16] = {1, 1, 1, 0.5, 0, -0.5, -1, -1, -1, -1, -1, -0.5, 0, 0.5, 1, 1};
constexpr double kDirectionY[16] = {0, 0.5, 1, 1, 1, 1, 1, 0.5, 0, -0.5, -1, -1, -1, -1, -1, -0.5};

// Over- and underlines: their height in units of the font's height above the baseline, and
// the offset of both to the left of vertical text.
constexpr double kOverlineHeight = 1.2;
constexpr double kUnderlineHeight = -0.2;
constexpr double kVerticalDecorationOffset = 0.13;
constexpr double kTrueTypeDecorationUnit = 1000.0;

// Measuring arcs: chords per radian (64 to the full turn).
constexpr double kMeasuringChordsPerRadian = 10.185916357881302;

// A shape of more commands than this is not kept as steps (read from its bytes each time).
constexpr size_t kMaxKeptSteps = 4096;

// A chord whose y extent is below this has a vertical perpendicular bisector.
constexpr double kFlatChord = 1e-13;

Point3 at(const Point2& p) { return {p.x, p.y, 0.0}; }

// The same point to the bit (a zero's sign included), which the matrix takes to the same place.
bool sameBits(const Point2& a, const Point2& b) {
    return std::bit_cast<uint64_t>(a.x) == std::bit_cast<uint64_t>(b.x) &&
           std::bit_cast<uint64_t>(a.y) == std::bit_cast<uint64_t>(b.y);
}

// The polar angle of p about c, from pi/2 up to 5 pi/2.
double angleAbout(const Point2& p, const Point2& c) {
    double angle = std::atan2(p.y - c.y, p.x - c.x);
    if (angle < kPi / 2.0) angle += kTwoPi;
    return angle;
}

// The perpendicular bisector of the chord a-b: its midpoint and slope, or vertical.
struct Bisector {
    Point2 mid;
    bool vertical = false;
    double slope = 0.0;
};

Bisector bisectorOf(const Point2& a, const Point2& b) {
    Bisector bisector{{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0}};
    if (std::fabs(b.y - a.y) < kFlatChord) {
        bisector.vertical = true;
    } else {
        bisector.slope = -(b.x - a.x) / (b.y - a.y);
    }
    return bisector;
}

// Where two bisectors cross: false when they are parallel.
bool crossing(const Bisector& u, const Bisector& v, Point2& out) {
    if (u.vertical && v.vertical) return false;
    if (u.vertical || v.vertical) {
        const Bisector& upright = u.vertical ? u : v;
        const Bisector& other = u.vertical ? v : u;
        out = {upright.mid.x, other.mid.y + other.slope * (upright.mid.x - other.mid.x)};
        return true;
    }
    if (u.slope == v.slope) return false;
    out.x = (u.slope * u.mid.x - v.slope * v.mid.x + v.mid.y - u.mid.y) / (u.slope - v.slope);
    out.y = u.mid.y + u.slope * (out.x - u.mid.x);
    return std::isfinite(out.x) && std::isfinite(out.y);
}

// A subshape reference of code 7.
struct SubshapeReference {
    uint16_t number = 0;
    bool extended = false;  // a big font's form with origin and cell size
    int8_t originX = 0;
    int8_t originY = 0;
    uint8_t width = 0;
    uint8_t height = 0;
};

bool inLeadByteRange(const ShapeFont& font, uint8_t byte) {
    return std::any_of(font.ranges.begin(), font.ranges.end(),
                       [byte](const BigFontRange& range) { return range.first <= byte && byte <= range.last; });
}

// The end of the last pen-down move a shape and its subshapes added to their extents.
struct ExtentsEnd {
    Point2 at;
    bool added = false;
};

// What the run of one character shares with the subshapes it runs.
struct CharacterRun {
    // The end of the last pen-down move added to the extents by the character's shape or its
    // subshapes, which measure into the same box through the same matrix: a move that goes on
    // from it adds only its own end (the box already holds the start, and a point added again
    // moves no bound).
    ExtentsEnd extentsEnd;
    // The commands run so far, the subshapes' included (kMaxShapeCommands at most).
    long commandsRun = 0;
};

// One shape being run: its font, the working pen position and the pen.
class ShapeRun {
public:
    ShapeRun(Drawing* drawing, ShapeFont& font, ShapeTextState& state, uint8_t decorationFlags, TextExtents* extents,
             const Matrix4* matrix, int depth, CharacterRun* caller = nullptr)
        : drawing_(drawing), font_(font), state_(state), context_(*gSystemContext), decorationFlags_(decorationFlags),
          extents_(extents), matrix_(matrix), depth_(depth), bytes_(font.shapeBytes()),
          character_(caller ? *caller : ownCharacter_),
          strokeMatrices_(context_.shapeLineCallback == genTextLineOutput && state.hostWord && drawing &&
                                  drawing->displayContext
                              ? static_cast<const GlyphTarget*>(state.hostWord)->matrices
                              : nullptr) {}

    void run(uint16_t code);

private:
    // The next byte of the shape; false at the end of the font's bytes, where the shape ends.
    [[gnu::always_inline]] bool take(uint8_t& byte) {
        auto& offset = font_.cursor.offset;
        if (offset >= bytes_.size()) return false;
        byte = bytes_[offset++];
        return true;
    }
    [[gnu::always_inline]] bool takeSigned(int8_t& value) {
        uint8_t byte = 0;
        if (!take(byte)) return false;
        value = int8_t(byte);
        return true;
    }
    // Runs one command. The commands whose operands are read into records (a subshape's
    // reference, an arc's five bytes) run out of line: the sanitizer build guards the records
    // of a function on every call, and most commands need none.
    bool execute(uint8_t command);
    [[gnu::noinline]] bool executeSubshape();
    [[gnu::noinline]] bool executeFractionalArc();
    // Runs the steps a first drawing of the shape in this pass kept, instead of its bytes.
    void runSteps(const std::vector<ShapeStep>& steps);
    // Keeps a step while the shape's first drawing in the pass runs.
    [[gnu::always_inline]] void keep(const ShapeStep& step) {
        if (steps_) keepStep(step);
    }
    [[gnu::noinline]] void keepStep(ShapeStep step);
    // What the commands do, whether read from the bytes or from kept steps.
    void setPen(bool down);
    void scaleBy(bool multiply, uint8_t factor);
    void pushPosition();
    void popPosition();
    bool readSubshape(SubshapeReference& reference);
    bool runSubshape(const SubshapeReference& reference);
    void moveBy(double dx, double dy);
    // Draws the pen's stroke from `from` to the working position.
    void stroke(const Point2& from);
    void octantArc(uint8_t startOffset, uint8_t endOffset, double radius, uint8_t octants);
    void bulgeArc(int8_t dx, int8_t dy, int8_t bulge);
    void arcOut(const Point2& centre, double start, double end, double radius);
    void finish(const Point2& start, double unit, bool trueType);
    bool vertical() const { return (state_.layoutFlags & kShapeTextVertical) != 0; }
    // The matrices from shape units to the device of the text being drawn (viewport 0 first)
    // in a pass that may leave out a shape whose kept reach shows it changes nothing (one that
    // only measures its extents, or one of one viewport without perspective); null elsewhere.
    const Matrix4* skippingMatrices() const;
    // The device box of the shape's strokes, its kept reach started at `start`, a little larger
    // for the rounding of the strokes' ends; false when it is not finite.
    static bool deviceBox(const ShapeReach& reach, const Point2& start, const Matrix4& device, Point2& low,
                          Point2& high);
    // Whether the shape within that box changes nothing in this pass: it lies within the
    // extents collected (and, drawn, beyond the viewport's rectangle).
    bool changesNothing(const Point2& low, const Point2& high) const;
    void reachTo(const Point2& low, const Point2& high);

    Drawing* drawing_;
    ShapeFont& font_;
    ShapeTextState& state_;
    SystemContext& context_;
    uint8_t decorationFlags_;
    TextExtents* extents_;
    const Matrix4* matrix_;
    int depth_;
    // The font's shape bytes, which do not change while a shape runs.
    const std::span<const uint8_t> bytes_;
    Point2 pos_;
    bool penDown_ = true;
    // The character's run: this run's own, or that of the shape that called this subshape.
    CharacterRun ownCharacter_;
    CharacterRun& character_;
    bool skipping_ = false;  // reading a command that code 14 skips in horizontal text
    // Found while the shape runs (a pass's first drawing of it): its reach, whether
    // it depends on nothing before it (no subshape, no position pushed before it popped), and
    // the position stack's top at its start.
    ShapeReach* reach_ = nullptr;
    bool reachable_ = true;
    int reachTop_ = 0;
    // The steps being kept (the reach's, while it is found), null once too many or memory ran out.
    std::vector<ShapeStep>* steps_ = nullptr;
    // The strokes of a shape drawn by the text's own output as plain pieces, each point taken
    // to the device once (where a stroke goes on from the last one's end) instead of twice.
    // The text's per-viewport matrices where its own output draws the strokes, else null.
    const Matrix4* strokeMatrices_;
    std::optional<PlainPieces> strokes_;
    bool strokeOpen_ = false; // the last stroke ended at strokeEnd_, and nothing came between
    Point2 strokeEnd_;
};

const Matrix4* ShapeRun::skippingMatrices() const {
    if (depth_ != 0 || extents_ || !gOutputHookTable || !state_.hostWord) return nullptr;
    if (context_.shapeLineCallback != genTextLineOutput || context_.shapeArcCallback != genTextArcOutput) return nullptr;
    const DisplayContext* display = drawing_ ? drawing_->displayContext.get() : nullptr;
    if (!display || display->entity.thickness != 0.0) return nullptr;
    const Matrix4* matrices = static_cast<const GlyphTarget*>(state_.hostWord)->matrices;
    if (gOutputHookTable->measuresExtents) return matrices;
    return display->viewportCount == 1 && genAffine(matrices[0]) ? matrices : nullptr;
}

bool ShapeRun::deviceBox(const ShapeReach& reach, const Point2& start, const Matrix4& m, Point2& low, Point2& high) {
    low = {1e300, 1e300};
    high = {-1e300, -1e300};
    for (const double x : {start.x + reach.low.x, start.x + reach.high.x}) {
        for (const double y : {start.y + reach.low.y, start.y + reach.high.y}) {
            const Point2 d{x * m.at(0, 0) + y * m.at(1, 0) + m.at(3, 0), x * m.at(0, 1) + y * m.at(1, 1) + m.at(3, 1)};
            low = {std::min(low.x, d.x), std::min(low.y, d.y)};
            high = {std::max(high.x, d.x), std::max(high.y, d.y)};
        }
    }
    // A little more for the rounding of the strokes' ends.
    const double margin = 1e-9 * (std::fabs(low.x) + std::fabs(low.y) + std::fabs(high.x) + std::fabs(high.y)) + 1e-9;
    if (!std::isfinite(margin)) return false;
    low = {low.x - margin, low.y - margin};
    high = {high.x + margin, high.y + margin};
    return true;
}

bool ShapeRun::changesNothing(const Point2& low, const Point2& high) const {
    return gOutputHookTable->measuresExtents ? genWithinCollectedExtents(drawing_, low, high)
                                             : genBoxChangesNothing(drawing_, low, high);
}

void ShapeRun::reachTo(const Point2& low, const Point2& high) {
    reach_->low = {std::min(reach_->low.x, low.x), std::min(reach_->low.y, low.y)};
    reach_->high = {std::max(reach_->high.x, high.x), std::max(reach_->high.y, high.y)};
}

void ShapeRun::run(uint16_t code) {
    const Point2 start = state_.pen;
    pos_ = start;
    if (font_.kind & kFontKindTrueType) {
        if (context_.glyphFill) {
            GlyphFillArguments glyph{&state_, code, &font_.trueType, drawing_, state_.hostWord,
                                     int8_t(state_.layoutFlags), extents_, matrix_, decorationFlags_,
                                     state_.drawFlag};
            glyph.unicode = !state_.inCodePage;
            context_.glyphFill(glyph);
        }
        pos_ = state_.pen;  // the glyph routine moved the pen on by the advance
        finish(start, kTrueTypeDecorationUnit, true);
        return;
    }
    context_.shapePenState = state_.drawFlag;
    penDown_ = true;
    // A shape whose reach is known and shows it changes nothing is left out (in a measuring
    // pass: it lies within the extents; in another pass: beyond the viewport's rectangle as
    // well); one drawn for the first time in the pass has its reach found.
    const Matrix4* const measuring = skippingMatrices();
    const ShapeReachKey key{&font_, state_.mainFont, state_.bigFont, code, state_.layoutFlags, state_.drawFlag,
                            state_.xScale, state_.yScale};
    ShapeReach found;
    // A shape whose box lies within viewport 0 (and the extents) draws its strokes there unclipped.
    std::optional<SegmentsInsideScope> inside;
    // The steps a drawing before in the pass kept, when it started at these bytes.
    const ShapeReach* again = nullptr;
    if (measuring) {
        if (const ShapeReach* kept = genFindShapeReach(drawing_->fonts, key)) {
            Point2 low, high;
            const bool boxed = deviceBox(*kept, start, *measuring, low, high);
            if (boxed && changesNothing(low, high)) {
                pos_ = {start.x + kept->advance.x, start.y + kept->advance.y};
                state_.xScale = kept->xScale;
                state_.yScale = kept->yScale;
                context_.shapePenState = kept->penState;
                drawing_->displayContext->segmentCounter += kept->arcs;
                finish(start, state_.above, false);
                return;
            }
            if (boxed) inside.emplace(drawing_, 0, low, high);
            if (kept->stepsKept && kept->firstByte == font_.cursor.offset) again = kept;
        } else {
            found.low = found.high = start;
            reach_ = &found;
            reachTop_ = context_.shapePositionStack.top;
            found.firstByte = font_.cursor.offset;
            steps_ = &found.steps;
        }
    }
    if (again) {
        runSteps(again->steps);
        font_.cursor.offset = again->endByte;
    } else {
        uint8_t byte = 0;
        bool named = false;
        while (take(byte)) {
            if (byte == 0) {
                named = true;
                break;
            }
        }
        if (named) {
            while (take(byte) && byte != kEndOfShape && execute(byte)) {}
        }
    }
    inside.reset(); // the over- and underlines lie beyond the shape's reach
    if (reach_ && reachable_ && context_.shapePositionStack.top == reachTop_) {
        found.low = {found.low.x - start.x, found.low.y - start.y};
        found.high = {found.high.x - start.x, found.high.y - start.y};
        found.advance = {pos_.x - start.x, pos_.y - start.y};
        found.xScale = state_.xScale;
        found.yScale = state_.yScale;
        found.penState = context_.shapePenState;
        found.stepsKept = steps_ != nullptr;
        found.endByte = font_.cursor.offset;
        if (!found.stepsKept) found.steps = {};
        genKeepShapeReach(drawing_->fonts, key, found);
    }
    reach_ = nullptr;
    steps_ = nullptr;
    finish(start, state_.above, false);
}

// Runs one command with its operands; false when the shape ends. While skipping, the
// operands are read and nothing else happens.
bool ShapeRun::execute(uint8_t command) {
    if (++character_.commandsRun > kMaxShapeCommands) return false;
    double& xScale = state_.xScale;
    double& yScale = state_.yScale;
    switch (command) {
    case kEndOfShape: return false;
    case kPenDown:
    case kPenUp:
        if (!skipping_) {
            setPen(command == kPenDown);
            keep({command == kPenDown ? ShapeStep::kPenDown : ShapeStep::kPenUp});
        }
        return true;
    case kDivideScale:
    case kMultiplyScale: {
        uint8_t factor = 0;
        if (!take(factor)) return false;
        if (skipping_) return true;
        const bool multiply = command == kMultiplyScale;
        if (!multiply && factor == 0) return true; // a divisor of 0 is passed over
        scaleBy(multiply, factor);
        ShapeStep step{multiply ? ShapeStep::kMultiplyScale : ShapeStep::kDivideScale};
        step.factor = factor;
        keep(step);
        return true;
    }
    case kPushPosition:
        if (!skipping_) {
            pushPosition();
            keep({ShapeStep::kPushPosition});
        }
        return true;
    case kPopPosition:
        if (!skipping_) {
            popPosition();
            keep({ShapeStep::kPopPosition});
        }
        return true;
    case kSubshape: return executeSubshape();
    case kDisplacement:
    case kDisplacements:
        for (;;) {
            int8_t dx = 0;
            int8_t dy = 0;
            if (!takeSigned(dx) || !takeSigned(dy)) return false;
            if (command == kDisplacements && dx == 0 && dy == 0) return true;
            if (!skipping_) {
                ShapeStep step{ShapeStep::kMove};
                step.dx = dx * xScale;
                step.dy = dy * yScale;
                moveBy(step.dx, step.dy);
                keep(step);
            }
            if (command == kDisplacement) return true;
        }
    case kOctantArc: {
        uint8_t radius = 0;
        uint8_t octants = 0;
        if (!take(radius) || !take(octants)) return false;
        if (!skipping_) {
            ShapeStep step{ShapeStep::kOctantArc};
            step.octants = octants;
            step.dx = radius;
            keep(step);
            octantArc(0, 0, step.dx, octants);
        }
        return true;
    }
    case kFractionalArc: return executeFractionalArc();
    case kBulgeArc:
    case kBulgeArcs:
        for (;;) {
            int8_t dx = 0;
            int8_t dy = 0;
            int8_t bulge = 0;
            if (!takeSigned(dx) || !takeSigned(dy)) return false;
            if (dx == 0 && dy == 0) return true;
            if (!takeSigned(bulge)) return false;
            if (!skipping_) {
                ShapeStep step{ShapeStep::kBulgeArc};
                step.bulgeX = dx;
                step.bulgeY = dy;
                step.bulge = bulge;
                keep(step);
                bulgeArc(dx, dy, bulge);
            }
            if (command == kBulgeArc) return true;
        }
    case kVerticalOnly:
        if (skipping_ || vertical()) return true;
        {
            uint8_t next = 0;
            if (!take(next)) return false;
            skipping_ = true;
            const bool goOn = execute(next);  // the end code still ends the shape
            skipping_ = false;
            return goOn;
        }
    default:
        if (command < 16) return true;  // 15: no effect
        if (!skipping_) {
            const double length = command >> 4;
            const int direction = command & 0x0F;
            ShapeStep step{ShapeStep::kMove};
            step.dx = length * kDirectionX[direction] * xScale;
            step.dy = length * kDirectionY[direction] * yScale;
            moveBy(step.dx, step.dy);
            keep(step);
        }
        return true;
    }
}

bool ShapeRun::executeSubshape() {
    reachable_ = false; // another shape's strokes: not seen here
    SubshapeReference reference;
    if (!readSubshape(reference)) return false;
    return skipping_ || runSubshape(reference);
}

bool ShapeRun::executeFractionalArc() {
    uint8_t bytes[5] = {};
    for (uint8_t& byte : bytes) {
        if (!take(byte)) return false;
    }
    if (!skipping_) {
        ShapeStep step{ShapeStep::kOctantArc};
        step.startOffset = bytes[0];
        step.endOffset = bytes[1];
        step.dx = bytes[2] * 256.0 + bytes[3];
        step.octants = bytes[4];
        keep(step);
        octantArc(step.startOffset, step.endOffset, step.dx, step.octants);
    }
    return true;
}

void ShapeRun::runSteps(const std::vector<ShapeStep>& steps) {
    for (const ShapeStep& step : steps) {
        switch (step.kind) {
        case ShapeStep::kMove: moveBy(step.dx, step.dy); break;
        case ShapeStep::kPenDown:
        case ShapeStep::kPenUp: setPen(step.kind == ShapeStep::kPenDown); break;
        case ShapeStep::kMultiplyScale:
        case ShapeStep::kDivideScale: scaleBy(step.kind == ShapeStep::kMultiplyScale, step.factor); break;
        case ShapeStep::kPushPosition: pushPosition(); break;
        case ShapeStep::kPopPosition: popPosition(); break;
        case ShapeStep::kOctantArc: octantArc(step.startOffset, step.endOffset, step.dx, step.octants); break;
        case ShapeStep::kBulgeArc: bulgeArc(step.bulgeX, step.bulgeY, step.bulge); break;
        }
    }
}

void ShapeRun::keepStep(ShapeStep step) {
    if (steps_->size() >= kMaxKeptSteps) {
        steps_ = nullptr;
        return;
    }
    try {
        steps_->push_back(step);
    } catch (const std::bad_alloc&) {
        steps_ = nullptr;
    }
}

void ShapeRun::setPen(bool down) {
    penDown_ = down;
    context_.shapePenState = down ? state_.drawFlag : 0;
}

void ShapeRun::scaleBy(bool multiply, uint8_t factor) {
    if (multiply) {
        state_.xScale *= factor;
        state_.yScale *= factor;
    } else {
        state_.xScale /= factor;
        state_.yScale /= factor;
    }
}

void ShapeRun::pushPosition() {
    ShapePositionStack& stack = context_.shapePositionStack;
    if (stack.top < kShapePositionStackSize - 1) { // a full stack takes no more
        ++stack.top;
        stack.x[size_t(stack.top)] = pos_.x;
        stack.y[size_t(stack.top)] = pos_.y;
    }
}

void ShapeRun::popPosition() {
    ShapePositionStack& stack = context_.shapePositionStack;
    if (stack.top >= 0 && stack.top < kShapePositionStackSize) {
        if (stack.top <= reachTop_) reachable_ = false; // pushed before the shape
        pos_ = {stack.x[size_t(stack.top)], stack.y[size_t(stack.top)]};
        --stack.top;
    }
}

// The number of a subshape (two bytes in a unifont; in a big font a lead byte takes the next
// byte as its low byte, and a first byte 0 starts the form with origin and cell size).
bool ShapeRun::readSubshape(SubshapeReference& reference) {
    uint8_t first = 0;
    if (!take(first)) return false;
    uint8_t low = 0;
    if (font_.kind & kFontKindUnifont) {
        if (!take(low)) return false;
        reference.number = uint16_t(first << 8 | low);
        return true;
    }
    if ((font_.kind & kFontKindBigFont) && first == 0) {
        uint8_t bytes[6] = {};
        for (uint8_t& byte : bytes) {
            if (!take(byte)) return false;
        }
        reference.extended = true;
        reference.number = getBe16(bytes);
        reference.originX = int8_t(bytes[2]);
        reference.originY = int8_t(bytes[3]);
        reference.width = bytes[4];
        reference.height = bytes[5];
        return true;
    }
    if ((font_.kind & kFontKindBigFont) && inLeadByteRange(font_, first)) {
        if (!take(low)) return false;
        reference.number = uint16_t(first << 8 | low);
        return true;
    }
    reference.number = first;
    return true;
}

// Runs a subshape from the working position; false when the nesting is too deep, which ends
// the calling shape.
bool ShapeRun::runSubshape(const SubshapeReference& reference) {
    if (depth_ + 1 >= kMaxSubshapeDepth) return false;
    state_.pen = pos_;
    const double savedX = state_.xScale;
    const double savedY = state_.yScale;
    bool scaled = false;
    if (reference.extended) {
        state_.pen.x += reference.originX;
        state_.pen.y += reference.originY;
        if (font_.bigHeight != 0) {
            state_.xScale = double(reference.width) / font_.bigHeight;
            state_.yScale = double(reference.height) / font_.bigHeight;
            scaled = true;
        }
    }
    const ShapeCursor cursor = genGetShapeCursor(font_);
    if (ShapeFont* found =
            genFindShape(drawing_, state_.mainFont, state_.bigFont, reference.number, kFindShapeAlwaysBigFont)) {
        ShapeRun(drawing_, *found, state_, decorationFlags_, extents_, matrix_, depth_ + 1, &character_)
            .run(reference.number);
    }
    genSetShapeCursor(font_, cursor);
    if (scaled) {
        state_.xScale = savedX;
        state_.yScale = savedY;
    }
    if (!reference.extended) pos_ = state_.pen;
    return true;
}

void ShapeRun::moveBy(double dx, double dy) {
    const Point2 previous = pos_;
    pos_.x += dx;
    pos_.y += dy;
    if (reach_) reachTo(pos_, pos_);
    if (extents_ && penDown_) {
        if (!character_.extentsEnd.added || !sameBits(previous, character_.extentsEnd.at))
            genExtentsAddPointInline(previous.x, previous.y, 0.0, *extents_, matrix_);
        genExtentsAddPointInline(pos_.x, pos_.y, 0.0, *extents_, matrix_);
        character_.extentsEnd = {pos_, true};
    }
    if (context_.shapePenState != 0 && context_.shapeLineCallback) {
        stroke(previous);
    } else {
        strokeOpen_ = false;
    }
}

void ShapeRun::stroke(const Point2& from) {
    // The text's own output draws a stroke as a plain piece (no pattern, no width): the same
    // lines, with a point shared by two strokes taken to the device once.
    const Matrix4* matrices = strokeMatrices_;
    if (!matrices) {
        strokeOpen_ = false;
        context_.shapeLineCallback(drawing_, at(from), at(pos_), state_.hostWord);
        return;
    }
    if (!strokes_) strokes_.emplace(drawing_, matrices, 0, 0.0);
    if (!strokeOpen_ || !(from.x == strokeEnd_.x && from.y == strokeEnd_.y)) {
        strokes_->lift();
        strokes_->add(at(from));
    }
    strokes_->add(at(pos_));
    strokeEnd_ = pos_;
    strokeOpen_ = true;
}

// Codes 10 and 11: an arc of octants from the pen, the offsets in 256ths of an octant.
void ShapeRun::octantArc(uint8_t startOffset, uint8_t endOffset, double radius, uint8_t octants) {
    const bool clockwise = (octants & 0x80) != 0;
    const int first = (octants & 0x70) >> 4;
    int count = octants & 0x0F;
    if (count == 0) count = 8;
    if (endOffset != 0) --count;
    double start = 0.0;
    double end = 0.0;
    if (!clockwise) {
        const int last = (first + count) % 8;
        start = (first + startOffset / 256.0) * kOctant;
        end = (last + endOffset / 256.0) * kOctant;
    } else {
        const int last = ((first - count) % 8 + 8) % 8;
        start = (first - startOffset / 256.0) * kOctant;
        end = (last - endOffset / 256.0) * kOctant;
    }
    const double xScale = state_.xScale;
    const Point2 centre{pos_.x - std::cos(start) * xScale * radius, pos_.y - std::sin(start) * state_.yScale * radius};
    const double finalAngle = end;
    if (clockwise) std::swap(start, end);
    if (end <= start) end += kTwoPi;
    arcOut(centre, start, end, radius * xScale);
    pos_ = {centre.x + radius * xScale * std::cos(finalAngle), centre.y + radius * xScale * std::sin(finalAngle)};
}

// Codes 12 and 13: an arc to the displaced point whose middle lies bulge / 127 of half the
// chord off it, to the right for a positive bulge (counter-clockwise).
void ShapeRun::bulgeArc(int8_t dxByte, int8_t dyByte, int8_t bulge) {
    const double dx = dxByte * state_.xScale;
    const double dy = dyByte * state_.yScale;
    const Point2 start = pos_;
    const Point2 end{start.x + dx, start.y + dy};
    const double chord = std::hypot(dx, dy);
    Point2 centre;
    if (bulge == 0 || !(chord > 0.0)) {
        moveBy(dx, dy);
        return;
    }
    double direction = 0.0;
    if (end.x == start.x) {
        direction = dy >= 0.0 ? kPi / 2.0 : -kPi / 2.0;
    } else {
        direction = std::atan(dy / dx);
        if (end.x < start.x) direction += kPi;
    }
    direction -= kPi / 2.0;
    const double offset = chord * bulge / 254.0;
    const Point2 middle{(start.x + end.x) / 2.0 + offset * std::cos(direction),
                        (start.y + end.y) / 2.0 + offset * std::sin(direction)};
    if (!crossing(bisectorOf(start, end), bisectorOf(middle, end), centre)) {
        moveBy(dx, dy);
        return;
    }
    const double radius = std::hypot(start.x - centre.x, start.y - centre.y);
    double startAngle = angleAbout(start, centre);
    double endAngle = angleAbout(end, centre);
    if (bulge < 0) std::swap(startAngle, endAngle);
    if (startAngle > endAngle) endAngle += kTwoPi;
    arcOut(centre, startAngle, endAngle, radius);
    pos_ = end;
}

void ShapeRun::arcOut(const Point2& centre, double start, double end, double radius) {
    if (!context_.shapeArcCallback) return;
    if (reach_) {
        const double r = std::fabs(radius);
        reachTo({centre.x - r, centre.y - r}, {centre.x + r, centre.y + r});
        ++reach_->arcs;
    }
    context_.shapeArcCallback(drawing_, at(centre), start, end, radius, state_.hostWord,
                              uint8_t(context_.shapePenState), penDown_ ? 1 : 0, extents_, matrix_);
}

// The end of a shape: the pen position goes back into the state, the advance into the
// extents of a "fit" measurement, and the over- and underlines are drawn along it.
void ShapeRun::finish(const Point2& start, double unit, bool trueType) {
    state_.pen = pos_;
    if (context_.extentsTakeAdvance && extents_) genExtentsAddSegment(at(start), at(pos_), *extents_, matrix_);
    if (decorationFlags_ == 0) return;
    for (const auto& [flag, height] :
         {std::pair{kDecorationOverline, kOverlineHeight}, std::pair{kDecorationUnderline, kUnderlineHeight}}) {
        if (!(decorationFlags_ & flag)) continue;
        Point3 from{start.x, start.y + height * unit, 0.0};
        Point3 to{pos_.x, from.y, 0.0};
        if (vertical()) {
            from.x = start.x - kVerticalDecorationOffset * unit;
            to = {from.x, pos_.y + height * unit, 0.0};
        }
        if (extents_ && (penDown_ || trueType)) genExtentsAddSegment(from, to, *extents_, matrix_);
        if (state_.drawFlag && context_.shapeLineCallback) {
            context_.shapeLineCallback(drawing_, from, to, state_.hostWord);
        }
    }
}

} // namespace

void ShapeInterpreter(Drawing* drawing, uint16_t code, ShapeFont& font, ShapeTextState& state,
                      uint8_t decorationFlags, TextExtents* extents, const Matrix4* matrix) {
    if (!gSystemContext) return;
    ShapeRun(drawing, font, state, decorationFlags, extents, matrix, 0).run(code);
}

void genExtentsArc(Drawing*, const Point3& centre, double start, double end, double radius, void*, uint8_t, uint8_t,
                   TextExtents* extents, const Matrix4* matrix) {
    const double sweep = end - start;
    const double chords = std::fabs(sweep) * kMeasuringChordsPerRadian;
    if (!extents || !std::isfinite(chords) || !std::isfinite(radius) || chords < 1.0) return;
    const int count = int(std::min(chords, 65535.0));
    const double step = sweep / count;
    const double c = std::cos(step);
    const double s = std::sin(step);
    Point3 p{centre.x + radius * std::cos(start), centre.y + radius * std::sin(start), centre.z};
    // Each chord's start is the last one's end, already in the box: every point is added once.
    genExtentsAddPointInline(p.x, p.y, p.z, *extents, matrix);
    for (int i = 0; i < count; ++i) {
        const double ox = p.x - centre.x;
        const double oy = p.y - centre.y;
        const Point3 q{centre.x + ox * c - oy * s, centre.y + ox * s + oy * c, centre.z};
        genExtentsAddPointInline(q.x, q.y, q.z, *extents, matrix);
        p = q;
    }
}

void genResetShapePositionStack() {
    if (gSystemContext) gSystemContext->shapePositionStack.top = -1;
}

} // namespace tracemill
