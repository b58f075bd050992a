/*
 * Compares rendered pictures by where they put ink, and renders the scripted page through the SVG
 * device and rsvg-convert as a reference. InkBoxOf finds each picture's ink box. CompareInk crops
 * the reference's ink to its box, scales the other's boxed ink onto that crop's size, and measures
 * recall and precision within a reach. ColourAgreement samples reference pixels of one exact
 * colour, maps them through the two boxes and looks nearby for ink pointing the same way from
 * white. InkReference computes the box, crop, colours and colour positions once, so repeated
 * comparisons against one reference reuse them.
 */
#include "ink_compare.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "app/render/devices/svg_device.h"
#include "scripted_page.h"

namespace tracemill::test {

namespace {

// A pixel clearly off the white paper in some channel: also the light edge of a yellow line
// that a reader smooths.
// Inline, one channel at a time: every comparison of pictures reads each pixel through here.
[[gnu::always_inline]] inline bool IsInk(const RgbImage& image, int x, int y) {
    // Pixels are three bytes each, row after row; nothing here checks bounds, so callers keep x
    // and y inside the image.
    const uint8_t* p = image.rgb.data() + (size_t(y) * size_t(image.width) + size_t(x)) * 3;
    // Pure yellow (255, 255, 0) is ink through its blue channel; white and a light grey such as
    // (200, 200, 200) are not.
    return p[0] < 192 || p[1] < 192 || p[2] < 192;
}

} // namespace

// There is no scaling: each ink pixel of a is looked for in a (2 * reach + 1) square of b around
// its shifted position, and positions outside b count as no ink.
double InkMatch(const RgbImage& a, const RgbImage& b, int dx, int dy, int reach, int* inkCount) {
    int ink = 0, matched = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (!IsInk(a, x, y)) continue;
            ++ink;
            bool found = false;
            for (int v = -reach; v <= reach && !found; ++v) {
                for (int u = -reach; u <= reach && !found; ++u) {
                    const int bx = x + dx + u, by = y + dy + v;
                    found = bx >= 0 && by >= 0 && bx < b.width && by < b.height && IsInk(b, bx, by);
                }
            }
            matched += found;
        }
    }
    *inkCount = ink;
    // An image without ink gives 0 here, while MaskMatch gives 1.
    return ink ? double(matched) / ink : 0;
}

InkBox InkBoxOf(const RgbImage& image) {
    // Ink pixels counted by column and by row; a box edge passes over the first columns (rows)
    // that hold no more than a stray dot between them.
    std::vector<int> columns(size_t(std::max(image.width, 0))), rows(size_t(std::max(image.height, 0)));
    int ink = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (!IsInk(image, x, y)) continue;
            ++columns[size_t(x)];
            ++rows[size_t(y)];
            ++ink;
        }
    }
    // With at most kStrayInk ink pixels the default box is returned; its right of -1 is below its
    // left of 0, so it is Empty.
    if (ink <= kStrayInk) return {};
    const auto edges = [](const std::vector<int>& counts, int& low, int& high) {
        int passed = 0;
        // Columns holding 0, 2, 0, 1 and 5 pixels: the first four total 3, which is still within
        // kStrayDot, so low stops at 4. Because more than kStrayInk pixels remain, each loop stops
        // inside the vector. A crossed box would need all ink within 3 + 3 pixels, so left never
        // passes right.
        for (low = 0; passed + counts[size_t(low)] <= kStrayDot; ++low)
            passed += counts[size_t(low)];
        passed = 0;
        for (high = int(counts.size()) - 1; passed + counts[size_t(high)] <= kStrayDot; --high)
            passed += counts[size_t(high)];
    };
    InkBox box;
    edges(columns, box.left, box.right);
    edges(rows, box.top, box.bottom);
    return box;
}

// Ink as a mask over a rectangle.
struct InkMask {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> ink;
    // Positions outside the mask read as no ink, so the neighbourhood searches need no bounds
    // checks of their own.
    [[gnu::always_inline]] bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && ink[size_t(y) * size_t(width) + size_t(x)];
    }
};

namespace {

// The reference's ink inside its box.
InkMask CroppedInk(const RgbImage& image, const InkBox& box) {
    // Mask pixel (x, y) is image pixel (box.left + x, box.top + y).
    InkMask mask{box.Width(), box.Height(), {}};
    mask.ink.resize(size_t(mask.width) * size_t(mask.height));
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            mask.ink[size_t(y) * size_t(mask.width) + size_t(x)] = IsInk(image, box.left + x, box.top + y);
    return mask;
}

// The other's ink inside its box, scaled onto `width` x `height`: every ink pixel covers the
// pixels its square covers there, so that nothing thin is lost when the picture grows.
InkMask ScaledInk(const RgbImage& image, const InkBox& box, int width, int height) {
    InkMask mask{width, height, {}};
    mask.ink.resize(size_t(width) * size_t(height));
    // These are the ratios of target size to box size, which are above 1 when the other's ink
    // grows onto the reference crop.
    const double sx = double(width) / box.Width(), sy = double(height) / box.Height();
    for (int y = box.top; y <= box.bottom; ++y) {
        for (int x = box.left; x <= box.right; ++x) {
            if (!IsInk(image, x, y)) continue;
            // With sx = 2.5, offset 1 covers columns int(2.5) = 2 through ceil(5) - 1 = 4. With sx
            // = 0.4 the ceiling gives -1, and the max keeps the single column 0.
            const int x0 = int((x - box.left) * sx),
                      x1 = std::max(x0, int(std::ceil((x - box.left + 1) * sx)) - 1);
            const int y0 = int((y - box.top) * sy),
                      y1 = std::max(y0, int(std::ceil((y - box.top + 1) * sy)) - 1);
            // The covered span is clipped to the mask so that rounding at the far edge writes
            // nothing outside it.
            for (int v = y0; v <= std::min(y1, height - 1); ++v)
                for (int u = x0; u <= std::min(x1, width - 1); ++u)
                    mask.ink[size_t(v) * size_t(width) + size_t(u)] = 1;
        }
    }
    return mask;
}

// The share of a's ink with ink of b within `reach`; `count` gets a's ink.
double MaskMatch(const InkMask& a, const InkMask& b, int reach, int* count) {
    int ink = 0, matched = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (!a.At(x, y)) continue;
            ++ink;
            bool found = false;
            for (int v = -reach; v <= reach && !found; ++v)
                for (int u = -reach; u <= reach && !found; ++u)
                    found = b.At(x + u, y + v);
            matched += found;
        }
    }
    *count = ink;
    // An empty a counts as full agreement.
    return ink ? double(matched) / ink : 1.0;
}

std::array<double, 3> InkDirection(uint8_t r, uint8_t g, uint8_t b) {
    // The vector from white to the colour: white is zero, and a lighter shade of a hue keeps its
    // direction.
    return {255.0 - r, 255.0 - g, 255.0 - b};
}

double Cosine(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    const double la = std::hypot(a[0], a[1], a[2]), lb = std::hypot(b[0], b[1], b[2]);
    // A white pixel has no direction and matches nothing.
    if (la == 0 || lb == 0) return 0;
    return (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb);
}

} // namespace

namespace {

// CompareInk of a reference whose box and cropped ink (none when the box is empty) are given.
InkAgreement CompareBoxedInk(const InkBox& referenceBox, const InkMask* a, const RgbImage& other,
                             const InkBox& otherBox, int reach) {
    InkAgreement result;
    if (referenceBox.Empty() || otherBox.Empty()) {
        // A blank picture (stray dots at most) agrees with a blank one only.
        result.recall = referenceBox.Empty() ? 1.0 : 0.0;
        result.precision = otherBox.Empty() ? 1.0 : 0.0;
        return result;
    }
    // Here a is non-null, since callers pass a crop whenever the reference box is not empty. Both
    // measures below work on the reference crop's pixel grid.
    const InkMask b = ScaledInk(other, otherBox, a->width, a->height);
    result.recall = MaskMatch(*a, b, reach, &result.referenceInk);
    result.precision = MaskMatch(b, *a, reach, &result.otherInk);
    return result;
}

// ColourAgreement of the reference's pixels of `colour` at `positions` (row by row).
double ColourAgreementAt(const std::vector<std::pair<int, int>>& positions, gdi::ColorRef colour,
                         const InkBox& referenceBox, const RgbImage& other, const InkBox& otherBox, int reach,
                         int samples, int* sampled) {
    // When the colour has no positions, 0 is returned without counting any sample.
    if (positions.empty()) return 0;
    const std::array<double, 3> wanted =
        InkDirection(gdi::redOf(colour), gdi::greenOf(colour), gdi::blueOf(colour));
    const double sx = double(otherBox.Width()) / referenceBox.Width(),
                 sy = double(otherBox.Height()) / referenceBox.Height();
    // With 1000 positions and 300 samples, step is 3, and indices 0, 3, …, 999 sample 334 pixels.
    // The count can exceed samples slightly.
    const int step = std::max<int>(1, int(positions.size()) / samples);
    int matched = 0;
    for (size_t i = 0; i < positions.size(); i += size_t(step)) {
        ++*sampled;
        // The pixel centre is mapped. With box widths of 100 and 200 (sx = 2), offset 10 lands at
        // int(10.5 * 2) = 21 in the other's box.
        const int ox = otherBox.left + int((positions[i].first - referenceBox.left + 0.5) * sx);
        const int oy = otherBox.top + int((positions[i].second - referenceBox.top + 0.5) * sy);
        bool found = false;
        for (int v = -reach; v <= reach && !found; ++v) {
            for (int u = -reach; u <= reach && !found; ++u) {
                const int x = ox + u, y = oy + v;
                if (x < 0 || y < 0 || x >= other.width || y >= other.height || !IsInk(other, x, y)) continue;
                const uint8_t* p = &other.rgb[(size_t(y) * size_t(other.width) + size_t(x)) * 3];
                // For wanted red (direction 0, 255, 255), an edge pixel (255, 128, 128) has cosine
                // 1 and counts. Dark grey (64, 64, 64) gives about 0.82 and does not.
                found = Cosine(InkDirection(p[0], p[1], p[2]), wanted) >= 0.97;
            }
        }
        matched += found;
    }
    // Both callers set *sampled to 0 first, so this divides by the samples of this call.
    return double(matched) / *sampled;
}

} // namespace

InkAgreement CompareInk(const RgbImage& reference, const RgbImage& other, int reach) {
    const InkBox referenceBox = InkBoxOf(reference), otherBox = InkBoxOf(other);
    // The crop is only made for a non-empty box, so a blank side goes straight to the blank rules.
    if (referenceBox.Empty() || otherBox.Empty()) return CompareBoxedInk(referenceBox, nullptr, other, otherBox, reach);
    const InkMask a = CroppedInk(reference, referenceBox);
    return CompareBoxedInk(referenceBox, &a, other, otherBox, reach);
}

double ColourAgreement(const RgbImage& reference, const RgbImage& other, gdi::ColorRef colour, int reach,
                       int samples, int* sampled) {
    *sampled = 0;
    const InkBox referenceBox = InkBoxOf(reference), otherBox = InkBoxOf(other);
    if (referenceBox.Empty() || otherBox.Empty()) return 0;
    std::vector<std::pair<int, int>> positions;
    for (int y = 0; y < reference.height; ++y) {
        for (int x = 0; x < reference.width; ++x) {
            const uint8_t* p = &reference.rgb[(size_t(y) * size_t(reference.width) + size_t(x)) * 3];
            // Colours match exactly, so a smoothed edge pixel of a line is not a position of its
            // colour.
            if (gdi::rgb(p[0], p[1], p[2]) == colour) positions.emplace_back(x, y);
        }
    }
    return ColourAgreementAt(positions, colour, referenceBox, other, otherBox, reach, samples, sampled);
}

std::vector<gdi::ColorRef> InkColours(const RgbImage& image, int least) {
    std::map<gdi::ColorRef, int> counts;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (!IsInk(image, x, y)) continue;
            const uint8_t* p = &image.rgb[(size_t(y) * size_t(image.width) + size_t(x)) * 3];
            // Only ink pixels are counted, so white and near-white are never listed.
            ++counts[gdi::rgb(p[0], p[1], p[2])];
        }
    }
    std::vector<std::pair<int, gdi::ColorRef>> frequent;
    for (const auto& [colour, count] : counts) {
        // Negated counts make the ascending sort put the most frequent colour first, and ties come
        // out by ascending colour value.
        if (count >= least) frequent.emplace_back(-count, colour);
    }
    std::sort(frequent.begin(), frequent.end());
    std::vector<gdi::ColorRef> colours;
    for (const auto& entry : frequent)
        colours.push_back(entry.second);
    return colours;
}

InkReference::InkReference(const RgbImage& image, int leastColourPixels)
    : image_(image), box_(InkBoxOf(image)), colours_(InkColours(image, leastColourPixels)),
      positions_(colours_.size()) {
    // cropped_ stays null for a blank picture, which is what CompareBoxedInk expects.
    if (!box_.Empty()) cropped_ = std::make_unique<InkMask>(CroppedInk(image, box_));
    // Each colour is an ink colour, so only ink pixels can have it.
    std::map<gdi::ColorRef, size_t> index;
    for (size_t i = 0; i < colours_.size(); ++i) index[colours_[i]] = i;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (!IsInk(image, x, y)) continue;
            const uint8_t* p = &image.rgb[(size_t(y) * size_t(image.width) + size_t(x)) * 3];
            const auto found = index.find(gdi::rgb(p[0], p[1], p[2]));
            // The scan runs row by row, as in ColourAgreement, so the same step picks the same
            // pixels and both give the same result.
            if (found != index.end()) positions_[found->second].emplace_back(x, y);
        }
    }
}

// The destructor is defined here, where InkMask is complete, so the unique_ptr can delete it.
InkReference::~InkReference() = default;

InkAgreement CompareInk(const InkReference& reference, const RgbImage& other, const InkBox& otherBox, int reach) {
    return CompareBoxedInk(reference.box_, reference.cropped_.get(), other, otherBox, reach);
}

double ColourAgreement(const InkReference& reference, const RgbImage& other, const InkBox& otherBox, size_t colour,
                       int reach, int samples, int* sampled) {
    *sampled = 0;
    // colour is an index into Colours() and is not checked against its size.
    if (reference.box_.Empty() || otherBox.Empty()) return 0;
    return ColourAgreementAt(reference.positions_[colour], reference.colours_[colour], reference.box_, other,
                             otherBox, reach, samples, sampled);
}

std::optional<RgbImage> RenderSvg(const std::string& file, const std::string& png) {
    // The PNG is written to png and read back, and a failed conversion gives no image.
    if (!runCommand("rsvg-convert -b white -w 800 -h 600 -o " + shellQuote(png) + " " + shellQuote(file)))
        return std::nullopt;
    return readWithImageMagick(png);
}

std::optional<RgbImage> RenderScriptedPageAsSvg(const std::filesystem::path& folder) {
    const std::string file = (folder / "reference.svg").string();
    render::CSvgDevice device;
    device.SetUsePenWidths(true);
    // A failed Begin or End gives no image, and the SVG file is left as far as it was written.
    if (!device.Begin("", file.c_str(), "", kPageWidth, kPageHeight)) return std::nullopt;
    DrawScriptedPage(device);
    if (!device.End()) return std::nullopt;
    return RenderSvg(file, (folder / "reference.png").string());
}

} // namespace tracemill::test
