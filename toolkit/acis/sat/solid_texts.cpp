/*
 * Finds the SAT text carried by each REGION, 3DSOLID and BODY entity and by each modeller surface
 * of a drawing, walking every block's entity list in order, and gives the reason a listed solid
 * cannot be drawn. acisSolidTextOf fills one SolidText whose text is a view of the entity's stream
 * bytes, so it stays valid only while the drawing holds them. acisSolidNotDrawnReason checks, in
 * order, a refusal recorded by the reader, an empty text, and then the text's leading version
 * number against satParser's version rules.
 */
#include "toolkit/acis/sat/solid_texts.h"

#include <charconv>
#include <span>

#include "toolkit/acis/sat/sat_parser.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/modeller_surfaces.h"

namespace tracemill {

namespace {

// Reads the stream's bytes as characters without copying them; an empty stream gives an empty
// view.
std::string_view textOf(const OwnedStream& stream) {
    const std::span<const uint8_t> bytes = stream.bytes();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

bool acisSolidTextOf(const Drawing& drawing, const EntityRecord& entity, SolidText& out) {
    const uint16_t type = entity.header.type;
    out = SolidText();
    out.handle = entity.header.handle;
    out.type = type;
    if (type == kEntityRegion || type == kEntitySolid3d || type == kEntityBody) {
        out.kind = dbEntityTypeName(type);
        if (const AcisBody* body = entity.body.template getIf<AcisBody>()) out.text = textOf(body->satText);
    } else if (const std::string* surface = dbSurfaceClassOf(drawing, entity)) {
        out.kind = *surface;
        out.text = textOf(entity.bodyAs<ProxyEntityBody>().satText);
    } else {
        return false;
    }
    // A refusal is attached only when no text was kept, so an entity that carries text is always
    // handed on to be parsed.
    if (const auto refused = drawing.solidDataRefused.find(entity.header.handle);
        out.text.empty() && refused != drawing.solidDataRefused.end())
        out.refusal = &refused->second;
    return true;
}

std::vector<SolidText> acisSolidTexts(const Drawing& drawing) {
    std::vector<SolidText> solids;
    for (const BlockNode& block : drawing.blocks) {
        // Blocks without an entity list add nothing.
        if (!block.entityList) continue;
        for (const auto& node : *block.entityList) {
            SolidText solid;
            if (acisSolidTextOf(drawing, node.record, solid)) solids.push_back(solid);
        }
    }
    return solids;
}

// from_chars reads only the leading decimal number, so "700 0 1 0" gives 700; a text that starts
// with a blank or a letter fails to convert, and the function then returns false with version left
// at 0.
bool acisSolidVersionNotRead(std::string_view text, int& version) {
    version = 0;
    return std::from_chars(text.data(), text.data() + text.size(), version).ec == std::errc() &&
           !satParser::readsVersion(version);
}

std::string acisSolidNotDrawnReason(const SolidText& solid) {
    if (solid.refusal) return "its ACIS data not read: " + solid.refusal->reason;
    if (solid.text.empty()) return satParser::resultReason(satParser::kNoText, 0);
    if (int version = 0; acisSolidVersionNotRead(solid.text, version))
        return satParser::resultReason(satParser::kUnsupportedVersion, version);
    return {};
}

} // namespace tracemill
