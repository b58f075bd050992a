/*
 * Finds and reports entities that cannot be drawn: solids whose modeller data is missing or
 * unreadable, and custom entities whose stored graphics hold nothing drawable. Each is keyed by
 * its kind and a reason. Keys noted while drawing gather entity handles in the display context,
 * while the whole drawing can also be counted without drawing. The keys are then told as sentences
 * that name counts, classes and reasons.
 */
#include "toolkit/display/picture_left_out.h"

#include <map>
#include <new>

#include "toolkit/acis/sat/solid_texts.h"
#include "toolkit/core/class_list.h"
#include "toolkit/core/code_page_unicode.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_bodies.h"
#include "toolkit/core/entity_record.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/header_block.h"
#include "toolkit/display/display_context.h"
#include "toolkit/display/proxy/proxy_stream.h"

namespace tracemill {
namespace {

// The DXF name of what a custom entity stands for. A generic proxy (498) names its class (or,
// a record of a newer file kept as data, its file's fixed type) by its class id; a class the
// drawing does not list is told as the generic proxy it is kept as. `keptAsData` is set for a
// record whose type is a fixed one.
std::string proxiedKind(const Drawing& drawing, const EntityRecord& entity, const ProxyEntityBody& proxy,
                        bool& isClass, bool& keptAsData) {
    // A class-data record that carries a class number is named by that number; otherwise its own
    // type is the number looked up.
    uint16_t number = entity.header.type == kEntityOfClassData && proxy.classNumber != 0 ? proxy.classNumber
                                                                                        : entity.header.type;
    isClass = true;
    keptAsData = false;
    if (number == kEntityOfClassData) {
        const int32_t id = proxy.proxyClassId;
        // An id above the class-data type is taken as a class number; a positive id below it is a
        // fixed entity type, told by its own name and not as a class.
        if (id > kEntityOfClassData && id <= 0xFFFF) {
            number = uint16_t(id);
        } else if (id > 0 && id < kEntityOfClassData) {
            const std::string_view fixed = dbEntityTypeName(dbEntityKindOfDwgType(uint16_t(id)));
            if (!fixed.empty()) {
                isClass = false;
                keptAsData = true;
                return std::string(fixed);
            }
        }
    }
    // A number that the drawing's class list lacks is reported as the generic proxy.
    if (const std::string* name = dbClassNameByNumber(drawing.classes, number)) return *name;
    return "ACAD_PROXY_ENTITY";
}

bool noStoredBytes(const OwnedStream& stream) { return stream.empty(); }

} // namespace

bool genProxyGraphicsDraw(std::span<const uint8_t> graphics) {
    ProxyCursor cursor(graphics);
    if (!pgSkipHead(cursor)) return false;
    int32_t size = 0;
    int32_t type = 0;
    // Each record's size counts its own size and type longs, so a size of 20 leaves 12 bytes of
    // body; a size below 8 or one running past the stream's end stops the walk.
    while (pgGetLong(cursor, size) && pgGetLong(cursor, type) && size >= 8 && size_t(size) - 8 <= cursor.left()) {
        switch (type) {
        case kProxyCircle:
        case kProxyCircle3P:
        case kProxyArc:
        case kProxyArc3P:
        case kProxyPolyline:
        case kProxyPolygon:
        case kProxyMesh:
        case kProxyShell:
        case kProxyText:
        case kProxyTextWithOptions:
        case kProxyXline:
        case kProxyRay:
        // The first record of a kind that draws something settles the answer; records of other
        // kinds are skipped by their size.
        case kProxyPolylineWithNormal: return true;
        default: break;
        }
        cursor.position += size_t(size) - 8;
    }
    return false;
}

bool genEntityLeftOut(const Drawing& drawing, const EntityRecord& entity, LeftOutKey& key) {
    const auto* proxy = entity.body.getIf<ProxyEntityBody>();
    const bool hasGraphics = proxy && !noStoredBytes(proxy->graphics);
    // A solid with modeller text is drawn when its version check passes; with no text it is drawn
    // from its stored graphics when those draw, and otherwise it is left out.
    if (SolidText solid; acisSolidTextOf(drawing, entity, solid)) {
        int version = 0;
        if (!solid.text.empty() && !acisSolidVersionNotRead(solid.text, version)) return false;
        // A surface without data to draw is drawn from its stored graphics, when they draw.
        if (solid.text.empty() && hasGraphics && genProxyGraphicsDraw(proxy->graphics.get()->bytes)) return false;
        // The reason is set in order so that the later one wins: no modeller data, then the unread
        // version, then a refusal with its reason as the detail.
        key = {std::string(solid.kind), proxy != nullptr, LeftOutReason::NoModellerData};
        if (!solid.text.empty()) key.reason = LeftOutReason::ModellerVersion, key.detail = std::to_string(version);
        if (solid.refusal) key.reason = LeftOutReason::DataNotRead, key.detail = solid.refusal->reason;
        return true;
    }
    // Other entities count only as proxies of a class number that have no SAT text; these are left
    // out unless their stored graphics draw.
    if (!proxy || !dbIsClassNumber(entity.header.type) || !noStoredBytes(proxy->satText)) return false;
    if (hasGraphics && genProxyGraphicsDraw(proxy->graphics.get()->bytes)) return false;
    bool keptAsData = false;
    key.name = proxiedKind(drawing, entity, *proxy, key.isClass, keptAsData);
    // Graphics that are present but hold no drawable record are told as empty.
    key.reason = keptAsData ? LeftOutReason::KeptAsData
                 : hasGraphics ? LeftOutReason::EmptyGraphics
                               : LeftOutReason::NoGraphics;
    return true;
}

// A key for an entity whose modeller data drew nothing; a proxy of a class number is named as its
// proxied kind.
LeftOutKey genNothingDrawnKey(const Drawing& drawing, const EntityRecord& entity) {
    LeftOutKey key{std::string(dbEntityTypeName(entity.header.type)), false, LeftOutReason::NothingDrawn};
    if (const auto* proxy = entity.body.getIf<ProxyEntityBody>(); proxy && dbIsClassNumber(entity.header.type)) {
        bool keptAsData = false;
        key.name = proxiedKind(drawing, entity, *proxy, key.isClass, keptAsData);
    }
    return key;
}

void genNoteLeftOut(Drawing& drawing, const EntityRecord& entity, const LeftOutKey& key) {
    DisplayContext* context = drawing.displayContext.get();
    if (!context) return;
    try {
        // Handles gather per key in a set, so an entity noted again counts once.
        context->leftOut[key].insert(entity.header.handle);
    } catch (const std::bad_alloc&) {
        // Without memory the note is left out: the drawing draws as it would without it.
    }
}

namespace {

// A kind as the user is told of it: a class's name (in the drawing's code page, as the drawing
// holds it) in UTF-8.
LeftOutKind toldKind(const Drawing& drawing, const LeftOutKey& key, size_t count) {
    // Names are kept in the drawing's code page; without a header, 0 is passed to the converter.
    const int codePage = drawing.header ? drawing.header->dwgcodepage : 0;
    return {dbCodePageTextToUtf8(key.name, codePage), key.isClass, key.reason, count, key.detail};
}

} // namespace

std::vector<LeftOutKind> genLeftOutOfPicture(const Drawing* drawing) {
    std::vector<LeftOutKind> out;
    if (!drawing || !drawing->displayContext) return out;
    for (const auto& [key, handles] : drawing->displayContext->leftOut) out.push_back(toldKind(*drawing, key, handles.size()));
    return out;
}

// Checks every entity of every block's list, whether or not it is drawn, and counts them per key
// without using the display context.
std::vector<LeftOutKind> genLeftOutOfDrawing(const Drawing* drawing) {
    std::vector<LeftOutKind> out;
    if (!drawing) return out;
    std::map<LeftOutKey, size_t> counts;
    for (const BlockNode& block : drawing->blocks) {
        if (!block.entityList) continue;
        for (const EntityNode& node : *block.entityList) {
            LeftOutKey key;
            if (genEntityLeftOut(*drawing, node.record, key)) ++counts[key];
        }
    }
    for (const auto& [key, count] : counts) out.push_back(toldKind(*drawing, key, count));
    return out;
}

std::vector<LeftOutKind> genTakeLeftOutOfOutput(Drawing* drawing) {
    std::vector<LeftOutKind> out;
    if (!drawing || !drawing->displayContext) return out;
    auto& leftOut = drawing->displayContext->leftOut;
    // Only keys whose reason is that the output cannot mask are taken, and they are erased so the
    // next call does not tell them again; all other keys stay.
    for (auto entry = leftOut.begin(); entry != leftOut.end();) {
        if (entry->first.reason != LeftOutReason::CannotMask) {
            ++entry;
            continue;
        }
        out.push_back(toldKind(*drawing, entry->first, entry->second.size()));
        entry = leftOut.erase(entry);
    }
    return out;
}

std::string genLeftOutText(const std::vector<LeftOutKind>& kinds) {
    const std::string list = genLeftOutKindsText(kinds);
    // When no kinds are counted, the result is an empty text rather than a bare heading.
    return list.empty() ? list : "left out of the picture: " + list;
}

std::string genHeldUnshownText(const std::vector<LeftOutKind>& kinds, const std::string& file) {
    const std::string list = genLeftOutKindsText(kinds);
    return list.empty() ? list : file + " holds what no picture shows: " + list;
}

std::string genLeftOutKindsText(const std::vector<LeftOutKind>& kinds) {
    std::string text;
    for (const LeftOutKind& kind : kinds) {
        // Kinds with a count of 0 say nothing; the rest are joined by commas, each as count, name
        // and reason, for example 2 entities of class X (no stored graphics).
        if (kind.count == 0) continue;
        const bool one = kind.count == 1;
        if (!text.empty()) text += ", ";
        text += std::to_string(kind.count) + " ";
        // A class is named after the word entity or entities; a fixed kind is named alone, as its
        // DXF name after the count.
        text += kind.isClass ? std::string(one ? "entity" : "entities") + " of class " + kind.name : kind.name;
        switch (kind.reason) {
        case LeftOutReason::NoGraphics: text += " (no stored graphics)"; break;
        case LeftOutReason::EmptyGraphics:
            text += one ? " (its stored graphics are empty)" : " (their stored graphics are empty)";
            break;
        case LeftOutReason::KeptAsData:
            text += one ? " (kept as data: its form is not known)" : " (kept as data: their form is not known)";
            break;
        case LeftOutReason::NoModellerData: text += " (no modeller data)"; break;
        case LeftOutReason::DataNotRead:
            text += (one ? " (its ACIS data not read: " : " (their ACIS data not read: ") + kind.detail + ")";
            break;
        case LeftOutReason::NothingDrawn:
            text += one ? " (nothing drawn from its modeller data)" : " (nothing drawn from their modeller data)";
            break;
        case LeftOutReason::ModellerVersion:
            text += (one ? " (its ACIS data is of version " : " (their ACIS data is of version ") + kind.detail +
                    ", which the solids kernel does not read)";
            break;
        case LeftOutReason::CannotMask: text += " (this output cannot mask what lies below)"; break;
        }
    }
    return text;
}

} // namespace tracemill
