// Pictures of the export tests compared by where they put ink, and the scripted page as the
// SVG device writes it, rendered by rsvg-convert (the reference the other formats meet).
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "external_tools.h"
#include "platform/gdi/gdi_types.h"

namespace tracemill::test {

// The share of the ink pixels of `a` that have ink of `b` within `reach` pixels, where
// pixel (x, y) of `a` stands at (x + dx, y + dy) of `b`; `inkCount` gets a's ink pixels.
double InkMatch(const RgbImage& a, const RgbImage& b, int dx, int dy, int reach, int* inkCount);

// A picture with no more ink pixels than this is blank: a stray dot or two.
inline constexpr int kStrayInk = 8;
// Ink pixels beyond the rest of the ink on one side that make a stray dot.
inline constexpr int kStrayDot = 3;

// The rectangle (pixels, inclusive) that holds the ink of an image but for a stray dot beyond
// each of its edges (so that a lone dot one reader draws and another leaves out moves no
// edge); empty for a blank picture.
struct InkBox {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool Empty() const { return right < left; }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};
InkBox InkBoxOf(const RgbImage& image);

// How two pictures agree once each is cropped to its ink and `other` is scaled onto the size
// of the reference's crop: recall is the share of the reference's ink with ink of the other
// within `reach` pixels, precision the share of the other's ink with ink of the reference
// within `reach`.
struct InkAgreement {
    double recall = 0;
    double precision = 0;
    int referenceInk = 0;
    int otherInk = 0;
};
InkAgreement CompareInk(const RgbImage& reference, const RgbImage& other, int reach);

// Colour at the reference's pixels of one colour, found in the other picture (cropped and
// scaled as CompareInk does): the share of up to `samples` such pixels, spread over the
// picture, near which (within `reach` pixels) the other has ink of that colour. Ink is
// compared by its direction from white, so that a line a reader draws lighter at its edges
// still counts as its colour. `sampled` gets the number of pixels sampled.
double ColourAgreement(const RgbImage& reference, const RgbImage& other, gdi::ColorRef colour, int reach,
                       int samples, int* sampled);

// The ink colours of a picture with at least `least` pixels each, most frequent first.
std::vector<gdi::ColorRef> InkColours(const RgbImage& image, int least);

struct InkMask;

// A reference picture compared with several others: its ink box, its ink cropped to it, and
// its ink colours of at least `leastColourPixels` pixels with where each lies, found once. The
// comparisons below give what CompareInk and ColourAgreement give for the same pictures.
class InkReference {
  public:
    InkReference(const RgbImage& image, int leastColourPixels);
    ~InkReference();
    const RgbImage& Image() const { return image_; }
    const InkBox& Box() const { return box_; }
    // InkColours(image, leastColourPixels).
    const std::vector<gdi::ColorRef>& Colours() const { return colours_; }

  private:
    friend InkAgreement CompareInk(const InkReference&, const RgbImage&, const InkBox&, int);
    friend double ColourAgreement(const InkReference&, const RgbImage&, const InkBox&, size_t, int, int, int*);
    const RgbImage& image_;
    InkBox box_;
    std::vector<gdi::ColorRef> colours_;
    std::vector<std::vector<std::pair<int, int>>> positions_;  // of each colour, row by row
    std::unique_ptr<InkMask> cropped_;  // none for a blank picture
};

// CompareInk(reference.Image(), other, reach), where `otherBox` is InkBoxOf(other).
InkAgreement CompareInk(const InkReference& reference, const RgbImage& other, const InkBox& otherBox, int reach);
// ColourAgreement of the reference's colour number `colour` (of Colours()), where `otherBox`
// is InkBoxOf(other).
double ColourAgreement(const InkReference& reference, const RgbImage& other, const InkBox& otherBox, size_t colour,
                       int reach, int samples, int* sampled);

// Renders an SVG file at 800 x 600 pixels on white.
std::optional<RgbImage> RenderSvg(const std::string& file, const std::string& png);

// The scripted page written by the SVG device (with pen widths) into `folder` and rendered.
std::optional<RgbImage> RenderScriptedPageAsSvg(const std::filesystem::path& folder);

} // namespace tracemill::test
