// The wires the solids kernel made of a solid's SAT text, kept in the drawing's display context
// (`DisplayContext::solidWires`) so that the next pass over the same text draws them again
// without parsing the text and working out its curves anew. A window's first picture walks the
// drawing twice (once for its extents, once to draw), and a replay, a zoom that regenerates or
// an export walks it again: parsing and tessellating its solids was most of each walk of a
// drawing of solids.
//
// The wires are in the solid's own coordinates and come of nothing but the text, the curve
// resolution and the renderer (the kernel looks at its model along a fixed direction), so one
// kept result serves every view, device and pass. They are kept by the text's content (its
// length and two hashes of it), never by where the text lies, so an edit that gives an entity
// other data finds nothing kept for it.
//
// Every solid's vertices go into one array, gathered there as the kernel reports them: large
// blocks advised for huge pages (toolkit/core/large_block.h), so that keeping the wires of a
// drawing of many solids does not fault in its memory 4 KiB at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "toolkit/core/large_block.h"
#include "toolkit/core/point.h"

namespace tracemill {

class SolidWireCache {
public:
    struct Key {
        size_t length = 0;
        uint64_t hashA = 0;
        uint64_t hashB = 0;
        int32_t curveResolution = 0;
        uintptr_t renderer = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    // A wire: its kind and its run of vertices.
    struct Wire {
        int32_t kind = 0;
        size_t first = 0;
        uint32_t count = 0;
    };
    // What one solid drew: a run of wires, what the kernel said while it drew them and what the
    // renderer gave back.
    struct Solid {
        size_t firstWire = 0;
        size_t wireCount = 0;
        std::string messages;
        int32_t result = 0;
    };
    // The most vertices kept for one drawing (24 bytes each): a solid that would pass them is
    // drawn by the kernel each time.
    static constexpr size_t kMostVertices = size_t(2) << 20;

    static Key KeyOf(std::string_view text, int32_t curveResolution, uintptr_t renderer);

    // The solid kept for the key, or null.
    const Solid* Find(const Key& key) const;
    const Wire* WireAt(size_t index) const { return &wires_[index]; }
    const Point3* VerticesOf(const Wire& wire) const { return vertices_.data() + wire.first; }

    // Gathering a solid's wires while it is drawn: Begin, a Gather for each wire (false once a
    // wire cannot be kept: the limit passed or memory refused), then Keep, or Drop for a solid
    // drawn in part.
    void BeginGathering();
    bool Gather(int32_t kind, const std::vector<Point3>& vertices);
    bool Keep(const Key& key, std::string messages, int32_t result);
    void DropGathered();

    size_t VerticesKept() const { return vertices_.size(); }
    size_t SolidsKept() const { return kept_.size(); }

    // Where a solid's text is read while it is drawn: kept from one solid to the next, so that
    // its memory is not asked for anew each time.
    std::string& TextBuffer() { return text_; }

private:
    struct KeyHash {
        size_t operator()(const Key& key) const { return size_t(key.hashA ^ (key.hashB << 1)); }
    };
    std::unordered_map<Key, Solid, KeyHash> kept_;
    LargeVector<Point3> vertices_;
    std::vector<Wire> wires_;
    size_t gatheredVertices_ = 0;  // the sizes when the solid being gathered began
    size_t gatheredWires_ = 0;
    std::string text_;
};

} // namespace tracemill
