#include "toolkit/display/solid_wire_cache.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

#include "toolkit/core/memory_services.h"

namespace tracemill {
namespace {

// FNV-1a over 64 bits, taken eight bytes at a time (a byte at a time, hashing the texts cost
// more than the rest of finding the kept solids): a second hash, independent of the standard library's, so
// that two texts of the same length are taken for one only if both agree.
uint64_t fnv1a(std::string_view text) {
    uint64_t hash = 0xcbf29ce484222325ull;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        hash ^= word;
        hash *= 0x100000001b3ull;
    }
    for (; i < text.size(); ++i) {
        hash ^= uint8_t(text[i]);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

} // namespace

SolidWireCache::Key SolidWireCache::KeyOf(std::string_view text, int32_t curveResolution, uintptr_t renderer) {
    Key key;
    key.length = text.size();
    key.hashA = uint64_t(std::hash<std::string_view>{}(text));
    key.hashB = fnv1a(text);
    key.curveResolution = curveResolution;
    key.renderer = renderer;
    return key;
}

const SolidWireCache::Solid* SolidWireCache::Find(const Key& key) const {
    const auto found = kept_.find(key);
    return found == kept_.end() ? nullptr : &found->second;
}

void SolidWireCache::BeginGathering() {
    gatheredVertices_ = vertices_.size();
    gatheredWires_ = wires_.size();
}

bool SolidWireCache::Gather(int32_t kind, const std::vector<Point3>& vertices) {
    if (vertices.size() > kMostVertices - vertices_.size() || !dbAllocationAllowed()) return false;
    try {
        wires_.push_back({kind, vertices_.size(), uint32_t(vertices.size())});
        vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool SolidWireCache::Keep(const Key& key, std::string messages, int32_t result) {
    Solid solid;
    solid.firstWire = gatheredWires_;
    solid.wireCount = wires_.size() - gatheredWires_;
    solid.messages = std::move(messages);
    solid.result = result;
    bool kept = dbAllocationAllowed();
    if (kept) {
        try {
            kept = kept_.try_emplace(key, std::move(solid)).second;
        } catch (const std::bad_alloc&) {
            kept = false;
        }
    }
    if (!kept) DropGathered();
    return kept;
}

void SolidWireCache::DropGathered() {
    vertices_.resize(std::min(gatheredVertices_, vertices_.size()));
    wires_.resize(std::min(gatheredWires_, wires_.size()));
}

} // namespace tracemill
