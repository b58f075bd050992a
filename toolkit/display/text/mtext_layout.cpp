/*
 * Lays out MTEXT in passes over one input: pass 0 only measures, and pass 1 also draws through the
 * MTextGlyphs sink it is given. Layout::run splits the text into lines with measureLine. That
 * method reads tokens, applies format codes, and keeps the reading state of the last break
 * opportunity, so a line that grows too wide can roll back to it. drawLine then rereads the same
 * stretch from a copy of the line's start state and places glyphs at offsets set by the
 * attachment, indents and line spacing. Because ReadState holds the cursor, format, format stack
 * and paragraph, copying it is how both passes back up and replay.
 */
#include "toolkit/display/text/mtext_layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/math_constants.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/fonts/builtin_fonts.h"
#include "toolkit/core/fonts/font_resolver.h"
#include "toolkit/core/fonts/shape_font.h"
#include "toolkit/display/text/text_fonts.h"

namespace tracemill {

void genBoxReset(TextBox& box) { box = TextBox{}; }

void genBoxAddPoint(TextBox& box, double x, double y) {
    box.minX = std::min(box.minX, x);
    box.maxX = std::max(box.maxX, x);
    box.minY = std::min(box.minY, y);
    box.maxY = std::max(box.maxY, y);
}

double genBoxTotalWidth(const TextBox& box) { return box.empty() ? 0.0 : box.maxX - box.minX; }
double genBoxTotalHeight(const TextBox& box) { return box.empty() ? 0.0 : box.maxY - box.minY; }

// Widths add rather than merge, and the right box's own x position is ignored: box x 0..2 with
// right x 5..6 gives x 0..3.
void genBoxAppendRight(TextBox& box, const TextBox& right) {
    if (right.empty()) return;
    if (box.empty()) {
        box = right;
        return;
    }
    box.maxX += genBoxTotalWidth(right);
    box.minY = std::min(box.minY, right.minY);
    box.maxY = std::max(box.maxY, right.maxY);
}

// Heights add, and the lower box's own y position is ignored: box y 0..1 with below y -3..-2 gives
// y -1..1. run reads only the block's width from the boxes it stacks this way.
void genBoxAppendBelow(TextBox& box, const TextBox& below) {
    if (below.empty()) return;
    if (box.empty()) {
        box = below;
        return;
    }
    box.minY -= genBoxTotalHeight(below);
    box.minX = std::min(box.minX, below.minX);
    box.maxX = std::max(box.maxX, below.maxX);
}

// The column of attachment 1..9, three per row: 1, 4 and 7 move the line so its ink starts at 0;
// 2, 5 and 8 centre its width on 0; 3, 6 and 9 end it at 0. Attachment 0 falls in the last column,
// and an empty line is not moved.
double genAttachmentOffsetX(uint8_t attachment, const TextBox& line) {
    if (line.empty()) return 0.0;
    switch ((attachment + 2) % 3) {
    case 1: return -genBoxTotalWidth(line) / 2.0;
    case 2: return -genBoxTotalWidth(line);
    default: return -line.minX;
    }
}

double genLineAlignOffset(const MTextFormat& format, double lineHeight) {
    if (lineHeight == 0.0) return format.baseShift;
    switch (format.alignment) {
    case kMTextAlignCentre: return (lineHeight - format.height) / 2.0;
    case kMTextAlignTop: return lineHeight - format.height;
    default: return 0.0;
    }
}

// 1 when the code switched an overline or underline bit, 0 for any other code.
int genApplyLineCode(uint16_t code, uint8_t& decoration) {
    switch (code) {
    case kMTextOverlineOn: decoration |= kMTextOverline; return 1;
    case kMTextOverlineOff: decoration &= uint8_t(~kMTextOverline); return 1;
    case kMTextUnderlineOn: decoration |= kMTextUnderline; return 1;
    case kMTextUnderlineOff: decoration &= uint8_t(~kMTextUnderline); return 1;
    default: return 0;
    }
}

// Cuts the text at its first NUL and drops trailing spaces. When the text ends in '}', the spaces
// before that brace go, and a \P left last is doubled before the brace is put back, so "ab\P  }"
// becomes "ab\P\P}".
std::string genPrepareMTextText(std::string_view text) {
    std::string s(text.substr(0, std::min(text.size(), text.find('\0'))));
    const bool brace = !s.empty() && s.back() == '}';
    if (brace) s.pop_back();
    while (!s.empty() && s.back() == ' ') s.pop_back();
    if (brace) {
        if (s.size() >= 2 && s.compare(s.size() - 2, 2, "\\P") == 0) s += "\\P";
        s += '}';
    }
    return s;
}

namespace {

// Where reading stands: the cursor with the format and its stack, and the paragraph
// properties.
struct ReadState {
    MTextCursor cursor;
    MTextFormat format;
    MTextFormatStack stack;
    MTextParagraph paragraph;
};

// A character or stacked fraction placed on a line.
struct Placed {
    TextBox box;      // relative to its pen
    double advance = 0.0;
    double height = 0.0;
};

// An angle from a right angle up is taken a full turn lower before its tangent, e.g. 350 degrees
// as -10 degrees.
double slantOf(double oblique) {
    if (oblique >= kPi / 2.0) oblique -= 2.0 * kPi;
    return std::tan(oblique);
}

// Holds one pass's fixed inputs: pass 1 draws, and any other value only measures. input_ is a
// reference, so the input must outlive the Layout.
class Layout {
public:
    Layout(Drawing* drawing, const MTextLayoutInput& input, int pass, MTextGlyphs& glyphs)
        : drawing_(drawing), input_(input), pass_(pass), glyphs_(glyphs) {}

    void run(MTextLayoutResult& result);

private:
    void drawFrame(const MTextLayoutResult& result);
    void rescale(MTextFormat& format) const {
        format.scale = format.height / genShapeUnitsPerHeight(format.font, format.bigFont);
    }
    // Applies a format code; 'P' is the caller's.
    void applyFormat(const FormatToken& token, ReadState& state, double lineHeight);
    void changeFont(const std::string& name, MTextFormat& format);
    // Maps 256 to the input's by-layer colour and 0 to its by-block colour; other numbers are
    // colour indices.
    DrawColour resolveColour(int colour) const {
        if (colour == 256) return input_.byLayerColour;
        if (colour == 0) return input_.byBlockColour;
        return dbIndexColour(int16_t(colour));
    }
    // Reads the next token in the state's format.
    int next(ReadState& state, uint16_t& code, FormatToken& token, uint8_t& inCodePage) {
        return genNextMTextToken(drawing_, state.cursor, state.format.symbolKind, code, token, inCodePage,
                                 &state.format);
    }
    Placed measureCharacter(uint16_t code, uint8_t inCodePage, const MTextFormat& format);
    // Where the pen goes from a tab: the next tab stop, beyond the last one the next default
    // stop; in vertical text a space further on.
    double afterTab(const ReadState& state, double indent, double pen);
    // The indent of a line: the left indent, and the first line's on a paragraph's first line.
    static double indentOf(const ReadState& state, bool firstLine) {
        return state.paragraph.leftIndent + (firstLine ? state.paragraph.firstIndent : 0.0);
    }
    Placed stack(ReadState& state, bool draw, double x, double y);
    void skipBreakSpaces(ReadState& state);
    // How a line ended.
    enum class LineEnd { kParagraph, kWrap, kEnd };
    // Measures one line from `state` and leaves `state` after it: its box and height (the
    // largest of the text height and the heights of its characters).
    // `lead`: where the pen stands after the tabs before the line's first character (0 when
    // none), which a left-attached line keeps before its ink.
    LineEnd measureLine(ReadState& state, bool firstLine, TextBox& box, double& height, double& lead);
    void drawLine(ReadState state, bool firstLine, const char* end, double x, double y, double lineHeight);

    Drawing* drawing_;
    const MTextLayoutInput& input_;
    int pass_;
    MTextGlyphs& glyphs_;
};

// Resolves the named font, asking for a primary font that can stand beside the big font when one
// is in use; a name that resolves to nothing falls back to the built-in simplex font. The symbol
// kind and the scale both depend on the font, so both are recomputed, and the height is kept.
void Layout::changeFont(const std::string& name, MTextFormat& format) {
    ShapeFont* simplex = gSystemContext ? gSystemContext->builtinFonts[kBuiltinSimplexFont].get() : nullptr;
    ShapeFont* font = FontResolver(drawing_, name, format.bigFont ? kAcceptPrimaryBesideBigFont : kAcceptPrimaryFont,
                                   simplex, {}, -1);
    format.font = font ? font : simplex;
    format.symbolKind = genFontKindForSymbols(format.font ? format.font->kind : 0);
    rescale(format);
}

void Layout::applyFormat(const FormatToken& token, ReadState& state, double lineHeight) {
    MTextFormat& f = state.format;
    switch (token.code) {
    // Braces save and restore the whole format, font and colour included; the paragraph properties
    // are not saved.
    case '{': state.stack.push(f); break;
    case '}': state.stack.pop(f); break;
    case 'F': changeFont(token.argument, f); break;
    // A height of 0 or a non-finite height is ignored. A relative height multiplies height and
    // scale alike; an absolute one keeps the scale's ratio to the height, e.g. height 2 and scale
    // 0.2 with \H5 give height 5 and scale 0.5.
    case 'H':
        if (token.value == 0.0 || !std::isfinite(token.value)) break;
        if (token.relative) {
            f.height *= token.value;
            f.scale *= token.value;
        } else {
            f.scale = f.height != 0.0 ? f.scale * token.value / f.height : f.scale;
            f.height = token.value;
        }
        // Measuring passes a line height of 0, so the shift stays as it was; drawing recomputes it
        // against the line's height.
        f.baseShift = genLineAlignOffset(f, lineHeight);
        break;
    case 'Q': f.oblique = token.value * kPi / 180.0; break;
    case 'p': genReadParagraphProperties(token.argument, state.paragraph); break;
    case 'W': f.widthFactor = token.value; break;
    // Stored less one, e.g. \T1.2 gives 0.2 and makes each advance 1.2 times as long.
    case 'T': f.tracking = token.value - 1.0; break;
    case 'c': {
        // A true colour, with the colour index nearest to it beside it for what goes by index.
        const int32_t rgb = int32_t(token.value);
        f.colour = {dbNearestColourIndex(rgb), rgb};
        break;
    }
    case 'A':
        if (token.alignment <= 2) {
            f.alignment = token.alignment;
            f.baseShift = genLineAlignOffset(f, lineHeight);
        }
        break;
    default: break;
    }
}

// Horizontally, the pen becomes a position from the block's left edge by adding the indent, and
// the stop found is turned back into a pen. Past the explicit stops, default stops fall every
// kMTextDefaultTabStops text heights, and the 1e-9 moves a position lying exactly on a stop on to
// the next one: with stops every 4, positions 3 and 4 go to 4 and 8.
double Layout::afterTab(const ReadState& state, double indent, double pen) {
    if (!input_.vertical) {
        const double position = indent + pen;
        double stop = 0.0;
        if (state.paragraph.nextTab(position, stop)) return stop - indent;
        const double every = kMTextDefaultTabStops * input_.textHeight;
        if (every > 0.0 && std::isfinite(every)) return (std::floor(position / every + 1e-9) + 1.0) * every - indent;
    }
    // Vertical text, and default stops that are zero or not finite, move on by one space.
    return pen + measureCharacter(' ', 1, state.format).advance;
}

// Tracking stretches only the advance, not the box; the height is the format's height, not the
// ink's.
Placed Layout::measureCharacter(uint16_t code, uint8_t inCodePage, const MTextFormat& format) {
    Placed p;
    glyphs_.measure(code, inCodePage, format, p.box, p.advance);
    p.advance *= 1.0 + format.tracking;
    p.height = format.height;
    return p;
}

// A stacked fraction: both parts measured in the current format; '#' side by side with a
// slanted bar, '/' and '^' one above the other, the narrower centred, '/' with a bar.
Placed Layout::stack(ReadState& state, bool draw, double x, double y) {
    std::vector<StackCharacter> top, bottom;
    char separator = 0;
    // Reading the parts moves the cursor past the whole fraction, in measuring as in drawing.
    genReadStackParts(state.cursor, state.format.symbolKind, top, bottom, separator);
    const MTextFormat& f = state.format;
    const double h = f.height;
    auto measurePart = [&](const std::vector<StackCharacter>& part, TextBox& box, double& width) {
        width = 0.0;
        for (const StackCharacter& c : part) {
            const Placed p = measureCharacter(c.code, c.inCodePage, f);
            if (!p.box.empty()) {
                genBoxAddPoint(box, width + p.box.minX, p.box.minY);
                genBoxAddPoint(box, width + p.box.maxX, p.box.maxY);
            }
            width += p.advance;
        }
    };
    auto drawPart = [&](const std::vector<StackCharacter>& part, double px, double py) {
        for (const StackCharacter& c : part) {
            glyphs_.draw(c.code, c.inCodePage, f, px, py);
            px += measureCharacter(c.code, c.inCodePage, f).advance;
        }
    };
    TextBox topBox, bottomBox;
    double topWidth = 0.0, bottomWidth = 0.0;
    measurePart(top, topBox, topWidth);
    measurePart(bottom, bottomBox, bottomWidth);
    // Each present part counts at least one text height; an absent top counts 0 and an absent
    // bottom h/6.
    const double topHeight = top.empty() ? 0.0 : std::max(genBoxTotalHeight(topBox), h);
    const double bottomHeight = bottom.empty() ? h / 6.0 : std::max(genBoxTotalHeight(bottomBox), h);

    Placed placed;
    placed.height = h;
    // Side by side: with h 1 and oblique 0, the bar runs from 0.583 left and 0.833 below to 0.583
    // right and 0.833 above the point where the top part ends and the bottom part's top lies.
    if (separator == '#') {
        placed.advance = topWidth + bottomWidth;
        genBoxAddPoint(placed.box, 0.0, 0.0);
        genBoxAddPoint(placed.box, placed.advance, topHeight + bottomHeight);
        if (draw) {
            drawPart(top, x, y + bottomHeight);
            drawPart(bottom, x + topWidth, y);
            const double e = 5.0 / 6.0 * h;
            const double d = (std::tan(f.oblique) + 0.7) * e;
            const double cx = x + topWidth, cy = y + bottomHeight;
            glyphs_.line(cx - d, cy - e, cx + d, cy + e);
        }
        return placed;
    }
    // One above the other: the box's height is bottom, plus a gap of h/3, plus top. With h 1 and
    // both parts 1 tall this gives 2.333, and the '/' bar crosses the middle of the gap at 1.167
    // above the baseline, shifted sideways by the slant.
    const double width = std::max(topWidth, bottomWidth);
    placed.advance = width;
    genBoxAddPoint(placed.box, 0.0, 0.0);
    genBoxAddPoint(placed.box, width, h / 3.0 + topHeight + bottomHeight);
    if (draw) {
        drawPart(bottom, x + (width - bottomWidth) / 2.0, y);
        drawPart(top, x + (width - topWidth) / 2.0, y + bottomHeight + h / 3.0);
        if (separator == '/') {
            const double rise = bottomHeight + h / 6.0;
            const double shift = slantOf(f.oblique) * rise;
            glyphs_.line(x + shift, y + rise, x + width + shift, y + rise);
        }
    }
    return placed;
}

// Consumes the spaces, tabs and control characters left after a wrap. It stops before the first
// format code or other character, which the restored state reads again, so spaces that come after
// a format code are kept.
void Layout::skipBreakSpaces(ReadState& state) {
    for (;;) {
        ReadState before = state;
        uint16_t code = 0;
        uint8_t inCodePage = 1;
        FormatToken token;
        if (!next(state, code, token, inCodePage)) return;
        if (token.code == 0 && code != 0 && code <= 0x20) continue;
        state = before;
        return;
    }
}

Layout::LineEnd Layout::measureLine(ReadState& state, bool firstLine, TextBox& box, double& height, double& lead) {
    // Wrapping needs line feeds to be skipped and a finite reference width.
    const bool wrap = input_.skipLineFeeds && input_.referenceWidth < 1e299;
    genBoxReset(box);
    // The line is as high as the text where it starts, or its tallest character: a line of
    // smaller text (\H) is not spaced by the entity's text height.
    height = state.format.height;
    lead = 0.0;
    double pen = 0.0;
    bool placedAny = false;
    bool pendingSpaces = false;
    // The line as it stands before the spaces of the last break opportunity.
    bool haveBreak = false;
    ReadState breakState;
    TextBox breakBox;
    double breakHeight = 0.0;
    for (;;) {
        // The state at this token, which becomes the break state when the token starts a run of
        // spaces.
        const ReadState before = state;
        uint16_t code = 0;
        uint8_t inCodePage = 1;
        FormatToken token;
        if (!next(state, code, token, inCodePage)) return LineEnd::kEnd;
        if (token.code == 'P') return LineEnd::kParagraph;
        if (token.code != 0) {
            // Format codes use a line height of 0 here, so \A and \H leave the base shift as it
            // stood.
            applyFormat(token, state, 0.0);
            continue;
        }
        if (code >= kMTextColourBase && code <= kMTextColourLast) {
            state.format.colour = resolveColour(code - kMTextColourBase);
            continue;
        }
        if (genApplyLineCode(code, state.format.decoration)) continue;
        const bool breakChar = code <= 0x20;
        // Only the first space after ink records a break. The rolled-back line therefore ends
        // before the whole run of spaces, and its box and height are those from before the run.
        if (breakChar) {
            if (placedAny && !pendingSpaces) {
                haveBreak = true;
                breakState = before;
                breakBox = box;
                breakHeight = height;
            }
            pendingSpaces = placedAny;
            // Tabs before any ink set the lead, which left-attached lines keep before their first
            // character.
            if (code == kMTextTab) {
                pen = afterTab(state, indentOf(state, firstLine), pen);
                if (!placedAny) lead = pen;
            } else {
                pen += measureCharacter(code, inCodePage, state.format).advance;
            }
            continue;
        }
        const Placed p = code == kMTextStack ? stack(state, false, 0.0, 0.0)
                                             : measureCharacter(code, inCodePage, state.format);
        // Vertical text moves down by each character's ink height instead of its advance.
        const double along = input_.vertical ? genBoxTotalHeight(p.box) : p.advance;
        // Wraps when the character would reach the reference width, within 1e-10, and an earlier
        // break exists; e.g. width 10, indent 0, pen 8 and along 2.5 give 10.5 and wrap. A word
        // wider than the width with no break before it stays on its line. Restoring the whole
        // state also undoes format codes read past the break, and the next line reads them again.
        if (wrap && haveBreak && indentOf(state, firstLine) + pen + along - input_.referenceWidth > -1e-10) {
            state = breakState;
            box = breakBox;
            height = breakHeight;
            return LineEnd::kWrap;
        }
        pendingSpaces = false;
        // Ink is raised by the format's base shift.
        if (!p.box.empty()) {
            const double shift = state.format.baseShift;
            genBoxAddPoint(box, pen + p.box.minX, p.box.minY + shift);
            genBoxAddPoint(box, pen + p.box.maxX, p.box.maxY + shift);
        }
        height = std::max(height, p.height);
        pen += along;
        placedAny = true;
    }
}

// Rereads the line from a copy of its start state up to the cursor where measuring left it,
// drawing as it goes. Format codes now use the line's height, so \A and \H raise the characters
// within the line.
void Layout::drawLine(ReadState state, bool firstLine, const char* end, double x, double y, double lineHeight) {
    double pen = 0.0;
    bool placedAny = false;
    while (state.cursor.at < end) {
        uint16_t code = 0;
        uint8_t inCodePage = 1;
        FormatToken token;
        if (!next(state, code, token, inCodePage)) return;
        if (token.code == 'P') return;
        if (token.code != 0) {
            // A true colour, and the end of a group whose colour differs from the one around it,
            // change the colour of what follows.
            const DrawColour before = state.format.colour;
            applyFormat(token, state, lineHeight);
            if (state.format.colour != before) glyphs_.colour(state.format.colour);
            continue;
        }
        if (code >= kMTextColourBase && code <= kMTextColourLast) {
            state.format.colour = resolveColour(code - kMTextColourBase);
            glyphs_.colour(state.format.colour);
            continue;
        }
        if (genApplyLineCode(code, state.format.decoration)) continue;
        // The rise applies to horizontal characters and to fractions; vertical characters are
        // placed at (x, y - pen) without it.
        const double rise = genLineAlignOffset(state.format, lineHeight);
        if (code == kMTextStack) {
            pen += stack(state, true, x + pen, y + rise).advance;
            placedAny = true;
            continue;
        }
        // A tab counts as content, so a space after it is drawn.
        if (code == kMTextTab) {
            pen = afterTab(state, indentOf(state, firstLine), pen);
            placedAny = true;
            continue;
        }
        const Placed p = measureCharacter(code, inCodePage, state.format);
        // A space before anything else on the line is not drawn; a non-breaking one is.
        if (!(code == ' ' && !placedAny)) {
            if (input_.vertical) glyphs_.draw(code, inCodePage, state.format, x, y - pen);
            else glyphs_.draw(code, inCodePage, state.format, x + pen, y + rise);
        }
        // A leading space that is not drawn still moves the pen, as it did in measuring.
        pen += input_.vertical ? genBoxTotalHeight(p.box) : p.advance;
        placedAny = true;
    }
}

// Each line is measured from the state the last one left, then, in pass 1, drawn from a copy of
// its start. The first line's baseline lies one advance below startY.
void Layout::run(MTextLayoutResult& result) {
    result = MTextLayoutResult{};
    ReadState state;
    state.cursor = MTextCursor(input_.text);
    state.cursor.interpretCodes = input_.interpretCodes;
    state.cursor.skipLineFeeds = input_.skipLineFeeds;
    state.cursor.codePage = input_.codePage;
    state.format = input_.initial;
    state.format.symbolKind = genFontKindForSymbols(state.format.font ? state.format.font->kind : 0);
    // A negative index sends no initial colour.
    if (pass_ == 1 && input_.initial.colour.index >= 0) glyphs_.colour(input_.initial.colour);

    const double factor = input_.lineSpacingFactor > 0.0 ? input_.lineSpacingFactor : 1.0;
    // The row of the attachment clamped to 1..9: 1-3 top, 4-6 middle, 7-9 bottom. Middle and
    // bottom rows start half or all of extentsHeight above 0, so with the measured height the
    // block's middle or bottom comes to 0.
    const uint8_t row = uint8_t((std::clamp<int>(input_.attachment, 1, 9) - 1) / 3);
    double startY = 0.0;
    if (row == 1) startY = input_.extentsHeight / 2.0;
    if (row == 2) startY = input_.extentsHeight;

    double total = 0.0;  // the sum of the advances
    double previousHeight = 0.0;
    TextBox lastBox;
    bool wrapped = false;
    for (int line = 0;; ++line) {
        // After a wrap the spaces at the break are skipped. Only a line that starts the text or
        // follows \P counts as first, and so gets the first indent.
        if (wrapped) skipBreakSpaces(state);
        const ReadState start = state;
        const bool firstLine = !wrapped;
        TextBox box;
        double height = 0.0, lead = 0.0;
        const LineEnd end = measureLine(state, firstLine, box, height, lead);
        wrapped = end == LineEnd::kWrap;
        double advance;
        if (input_.vertical) advance = line == 0 ? 0.0 : height * 2.0 * factor;
        else if (input_.lineSpacingStyle == kMTextSpacingExactly)
            advance = line == 0 ? input_.textHeight : input_.textHeight * kMTextLineSpacing * factor;
        else
            advance = line == 0 ? height : (input_.textHeight / 3.0 + previousHeight / 3.0 + height) * factor;
        total += advance;
        double x = 0.0, y = startY - total;
        if (input_.vertical) {
            x = total;
            y = startY;
        } else {
            x = genAttachmentOffsetX(input_.attachment, box);
            // Left-attached lines start at their paragraph's indent (tab stops count from
            // there too); other columns place the line's ink as it stands.
            if ((std::clamp<int>(input_.attachment, 1, 9) - 1) % 3 == 0) x += indentOf(state, firstLine) + lead;
        }
        // Drawing stops where measuring ended, which for a wrap is the break before its spaces.
        if (pass_ == 1) drawLine(start, firstLine, state.cursor.at, x, y, height);
        TextBox placedBox = box;
        if (!placedBox.empty()) {
            placedBox.minX += x;
            placedBox.maxX += x;
            placedBox.minY += y;
            placedBox.maxY += y;
            genBoxAppendBelow(result.block, placedBox);
        }
        lastBox = box;
        previousHeight = height;
        result.lastBaseline = y;
        ++result.lines;
        // A line that did not move the cursor ends the loop, so it is not repeated.
        if (end == LineEnd::kEnd || state.cursor.at == start.cursor.at) break;
    }
    result.width = genBoxTotalWidth(result.block);
    // From the top down to the last line's lowest ink: advances totalling 2.667 with the last ink
    // down to -0.3 give 2.967.
    result.height = total - (lastBox.empty() ? 0.0 : lastBox.minY);
    if (pass_ == 1 && input_.frameMargin >= 0.0) drawFrame(result);
}

// The frame of a leader's text: from the last baseline to the block's height above it, across
// the block's width placed by the attachment column, both widened by the margin.
void Layout::drawFrame(const MTextLayoutResult& result) {
    const double m = input_.frameMargin;
    double left = 0.0;
    // Columns as in genAttachmentOffsetX, but taken from the block's width; the margin widens all
    // four sides.
    switch ((std::clamp<int>(input_.attachment, 1, 9) + 2) % 3) {
    case 1: left = -result.width / 2.0; break;
    case 2: left = -result.width; break;
    default: break;
    }
    const double x0 = left - m, x1 = left + result.width + m;
    const double y0 = result.lastBaseline - m, y1 = result.lastBaseline + result.height + m;
    glyphs_.line(x0, y0, x1, y0);
    glyphs_.line(x1, y0, x1, y1);
    glyphs_.line(x1, y1, x0, y1);
    glyphs_.line(x0, y1, x0, y0);
}

} // namespace

// The Layout lives only for this call; pass 0 measures, and pass 1 measures and draws.
void genLayoutMText(Drawing* drawing, const MTextLayoutInput& input, int pass, MTextGlyphs& glyphs,
                    MTextLayoutResult& result) {
    Layout(drawing, input, pass, glyphs).run(result);
}

} // namespace tracemill
