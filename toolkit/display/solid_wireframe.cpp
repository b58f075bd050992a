#include "toolkit/display/solid_wireframe.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "toolkit/acis/kernel_diagnostics.h"
#include "toolkit/acis/sat/solid_drawing_bridge.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/memory_services.h"
#include "toolkit/core/paged_stream.h"
#include "toolkit/display/display_context.h"
#include "toolkit/display/linetype_drawer.h"
#include "toolkit/display/solid_wire_cache.h"

namespace tracemill {
namespace {

// The surface curves of cones, cylinders, spheres and tori the renderer is asked for.
constexpr int32_t kSurfaceCurves = 4;

void clearWire(WireAccumulator& wire) {
    wire.vertices.clear();
    wire.vertices.shrink_to_fit();
    wire.freeSlots = 0;
    wire.growths = 0;
    wire.outOfMemory = false;
}

} // namespace

int32_t genSatRead(char* buffer, int32_t n, void* user) {
    SolidDrawState& state = *static_cast<SolidDrawState*>(user);
    const size_t left = state.text.size() - std::min(state.textRead, state.text.size());
    const size_t count = std::min(size_t(std::max(n, 0)), left);
    if (count == 0) return 0;
    std::memcpy(buffer, state.text.data() + state.textRead, count);
    state.textRead += count;
    return int32_t(count);
}

void genWireBegin(int32_t kind, void* user) {
    WireAccumulator& wire = static_cast<SolidDrawState*>(user)->wire;
    clearWire(wire);
    wire.kind = kind;
}

void genWireVertex(double x, double y, double z, void* user) {
    WireAccumulator& wire = static_cast<SolidDrawState*>(user)->wire;
    if (wire.outOfMemory) return;
    if (wire.freeSlots == 0) {
        bool grown = dbAllocationAllowed();
        if (grown) {
            try {
                wire.vertices.reserve(wire.vertices.size() + size_t(kWireGrowth));
            } catch (const std::bad_alloc&) {
                grown = false;
            } catch (const std::length_error&) {
                grown = false;
            }
        }
        if (!grown) {
            // The wire's earlier vertices must not be drawn with a gap: the wire is dropped.
            wire.outOfMemory = true;
            static_cast<SolidDrawState*>(user)->partial = true;
            return;
        }
        wire.freeSlots = kWireGrowth;
        ++wire.growths;
    }
    wire.vertices.push_back({x, y, z});
    --wire.freeSlots;
}

void genWireSegment(SolidDrawState& state, const Point3& p1, const Point3& p2) {
    SolidHookParameters& p = *state.parameters;
    if (p.segmentsDrawn >= 0 && p.segmentsDrawn < INT32_MAX) ++p.segmentsDrawn;
    genDrawLinetypedSegment(p.drawing, p1, p2, p.matrices, p.linetype, nullptr, p.identity, 0.0);
}

namespace {

// Draws a wire of a kind the renderer reports: a connected one from vertex to vertex, one of
// separate segments from each even vertex to the next; other kinds nothing.
void drawWire(SolidDrawState& state, int32_t kind, const Point3* v, size_t count) {
    if (kind == kWireConnected) {
        for (size_t i = 1; i < count; ++i) genWireSegment(state, v[i - 1], v[i]);
    } else if (kind == kWireSeparateSegments) {
        for (size_t i = 1; i < count; i += 2) genWireSegment(state, v[i - 1], v[i]);
    }
}

// Adds a wire drawn to those being kept; a wire that cannot be added stops the keeping.
void keepWire(SolidDrawState& state, int32_t kind, const std::vector<Point3>& v) {
    if (kind != kWireConnected && kind != kWireSeparateSegments) return;
    if (!state.keeping->Gather(kind, v)) state.partial = true;
}

} // namespace

void genWireEnd(void* user) {
    SolidDrawState& state = *static_cast<SolidDrawState*>(user);
    WireAccumulator& wire = state.wire;
    if (!wire.outOfMemory && state.parameters && state.parameters->drawing) {
        drawWire(state, wire.kind, wire.vertices.data(), wire.vertices.size());
        if (state.keeping && !state.partial) keepWire(state, wire.kind, wire.vertices);
    }
    clearWire(wire);
    wire.kind = 0;
}

namespace {

// Puts what the kernel said while it drew a solid into its drawing's report: the first
// message, without the kernel's "*** ERROR: " mark, once per entity.
void reportSolidMessages(const SolidHookParameters& parameters, const std::string& said) {
    if (said.empty() || !parameters.drawing) return;
    std::vector<SolidMessage>& report = parameters.drawing->solidMessages;
    for (const SolidMessage& message : report)
        if (message.handle == parameters.handle) return;
    std::string first = said.substr(0, said.find('\n'));
    const size_t mark = first.find("ERROR: ");
    if (mark != std::string::npos && first.find_first_not_of("* ") == mark) first.erase(0, mark + 7);
    report.push_back({parameters.handle, first});
}

} // namespace

namespace {

// The SAT text of the solid, read 512 bytes at a time (as the renderer asks for it) up to the
// end or the first read that fails; false when the stream cannot be opened or memory is short.
bool readSatText(const PagedStream* stream, std::string& text) {
    text.clear();
    OpenStream* in = dbStreamOpenRead(const_cast<PagedStream*>(stream));
    if (!in) return false;
    bool read = true;
    try {
        const int32_t length = std::max(dbStreamLength(in), 0);
        text.reserve(size_t(length));
        char buffer[512];
        for (int32_t left = length; left > 0;) {
            const int32_t count = std::min(left, int32_t(sizeof buffer));
            if (!dbStreamGetBytes(in, buffer, size_t(count))) break;
            text.append(buffer, size_t(count));
            left -= count;
        }
    } catch (const std::bad_alloc&) {
        read = false;
    }
    dbStreamCloseRead(in);
    return read;
}

// The default renderer on the text read, telling the state when a failure ended it with the
// solid drawn in part.
int32_t drawFromSatTellingFailure(const SatCallbackRecord& record) {
    SolidDrawState& state = *static_cast<SolidDrawState*>(record.user);
    bool whole = true;
    const int32_t result = genDrawSatText(state.text, record, whole);
    if (!whole) state.partial = true;
    return result;
}

} // namespace

int genDrawSolidWires(SolidHookParameters& parameters, SolidRenderer renderer, SolidWireCache* kept) {
    parameters.segmentsDrawn = 0;
    if (!parameters.satText || !renderer) return 0;
    std::string ownText;
    std::string& text = kept ? kept->TextBuffer() : ownText;
    if (!readSatText(parameters.satText, text)) return 0;
    SolidDrawState state;
    state.parameters = &parameters;
    state.text = text;

    SolidWireCache::Key key;
    if (kept) {
        key = SolidWireCache::KeyOf(text, parameters.curveResolution, reinterpret_cast<uintptr_t>(renderer));
        if (const SolidWireCache::Solid* found = kept->Find(key)) {
            if (parameters.drawing) {
                for (size_t i = 0; i < found->wireCount; ++i) {
                    const SolidWireCache::Wire& wire = *kept->WireAt(found->firstWire + i);
                    drawWire(state, wire.kind, kept->VerticesOf(wire), wire.count);
                }
            }
            reportSolidMessages(parameters, found->messages);
            return found->result;
        }
        kept->BeginGathering();
        state.keeping = kept;
    }

    SatCallbackRecord record;
    record.read = genSatRead;
    record.begin = genWireBegin;
    record.end = genWireEnd;
    record.vertex = genWireVertex;
    record.user = &state;
    record.outputValue = parameters.curveResolution;
    record.settingsWordA = kSurfaceCurves;
    KernelDiagnosticsCapture messages;
    const int result = renderer(record);
    std::string said = messages.text();
    reportSolidMessages(parameters, said);
    if (kept) {
        if (!state.partial && parameters.drawing) kept->Keep(key, std::move(said), result);
        else kept->DropGathered();
    }
    return result;
}

int genDefaultSolidHook(SolidHookParameters& parameters) {
    DisplayContext* context = parameters.drawing ? parameters.drawing->displayContext.get() : nullptr;
    return genDrawSolidWires(parameters, drawFromSatTellingFailure, context ? &context->solidWires : nullptr);
}

} // namespace tracemill
