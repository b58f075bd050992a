/*
 * Builds the --report text: the file name, then one labelled, indented line each for the version
 * and format, any version-fallback note and reader warnings, table counts, layouts, entity counts
 * by space, entities by kind and extents. Counts come from the drawing's table lists and from
 * walking every block's entity list. Kind names are gathered in a std::map, so they print in name
 * order, and long lists go through writeWrapped to stay within kLineWidth.
 */
#include "drawing_report.h"

#include <map>
#include <string>

#include "toolkit/core/class_list.h"
#include "toolkit/core/code_page_unicode.h"
#include "toolkit/core/current_layout.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/drawing_audit.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/header_block.h"
#include "toolkit/core/record_list.h"
#include "toolkit/core/version_index.h"

namespace tracemill::tmdump {
namespace {

// Report lines are wrapped at this width.
constexpr size_t kLineWidth = 88;

// Only the three source formats have labels; any other value falls through to the generic text.
std::string_view formatName(SourceFormat format) {
    switch (format) {
    case SourceFormat::Dwg: return "DWG";
    case SourceFormat::AsciiDxf: return "DXF (ASCII)";
    case SourceFormat::BinaryDxf: return "DXF (binary)";
    }
    return "unknown format";
}

// Entities of fixed kinds by their DXF names; class-based kinds, and entities kept as the data
// of a class without a reader of its own (a HELIX, a MULTILEADER), by the name their class
// declares; a proxy entity, which only stands for its class, as one; entities of classes the
// toolkit does not know by what they are.
std::string kindName(const Drawing& drawing, const EntityRecord& entity) {
    uint16_t type = entity.header.type;
    // An entity stored under the type kEntityOfClassData whose ProxyEntityBody has proxyClassId 0
    // and a class number the class list names is counted under that class number, so it gets its
    // class's name rather than the generic type's.
    if (const auto* data = entity.body.getIf<ProxyEntityBody>(); data && type == kEntityOfClassData &&
                                                                   data->proxyClassId == 0 &&
                                                                   data->classNumber != kEntityOfClassData &&
                                                                   dbClassNameByNumber(drawing.classes, data->classNumber)) {
        type = data->classNumber;
    }
    // A fixed type with a DXF name, or a number the class list names, gets its name from
    // dbEntityKindName; otherwise kClassOfEntities reads "proxy entity" and any other type, say
    // 500, reads "kind 500".
    if (!dbEntityTypeName(type).empty() || dbClassNameByNumber(drawing.classes, type))
        return dbEntityKindName(drawing.classes, type);
    if (type == kClassOfEntities) return "proxy entity";
    return "kind " + std::to_string(type);
}

// Only a count of exactly 1 takes the singular: plural(1, "layer", "layers") is "1 layer", and 0
// gives "0 layers".
std::string plural(int64_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// Writes "head" and then the items separated by ", ", wrapping continuation lines.
void writeWrapped(std::FILE* out, std::string_view head, const std::vector<std::string>& items) {
    std::string line(head);
    const std::string indent(head.size(), ' ');
    // Every item but the last gets a trailing comma, so a wrapped line ends on a comma and the
    // list reads on across lines.
    for (size_t i = 0; i < items.size(); ++i) {
        std::string item = items[i] + (i + 1 < items.size() ? "," : "");
        // An item is moved to a new line only when the line already holds one and the space plus
        // item would pass 88 characters; the first item on a line is always placed, even when it
        // alone is longer.
        if (line.size() > head.size() && line.size() + 1 + item.size() > kLineWidth) {
            std::fprintf(out, "%s\n", line.c_str());
            // Continuation lines are indented by blanks as wide as the head, so the items line up
            // under the first one.
            line = indent;
        } else if (line.size() > head.size()) {
            line += ' ';
        }
        line += item;
    }
    std::fprintf(out, "%s\n", line.c_str());
}

std::string coordinate(double value) {
    char text[64];
    // "%.6g" keeps six significant digits: 0.5 prints "0.5" and 1234567.5 prints "1.23457e+06".
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

} // namespace

std::string_view versionName(int versionIndex) {
    static constexpr std::string_view kNames[] = {
        "AC1002 (R2.5)", "AC1003 (R2.6)", "AC1004 (R9)",  "AC1006 (R10)",
        "AC1009 (R11/R12)", "AC1012 (R13)", "AC1014 (R14)", "AC1015 (2000)",
    };
    // Negative indexes and any past the eighth name give "unknown version"; index 7 gives "AC1015
    // (2000)".
    if (versionIndex < 0 || versionIndex >= static_cast<int>(std::size(kNames))) return "unknown version";
    return kNames[versionIndex];
}

void writeDrawingReport(Drawing& drawing, std::string_view fileName, std::FILE* out,
                        std::string_view fileVersion) {
    std::fprintf(out, "%.*s\n", static_cast<int>(fileName.size()), fileName.data());
    const std::string_view version = versionName(drawing.versionIndex);
    const std::string_view format = formatName(drawing.sourceFormat);
    // Both versions are shown only when the file gives its own and the read name does not begin
    // with it: "AC1027" with index 7 gives "AC1027, read as AC1015 (2000)", while "AC1015" gives
    // just "AC1015 (2000)".
    const std::string read = !fileVersion.empty() && !version.starts_with(fileVersion)
                                 ? std::string(fileVersion) + ", read as " + std::string(version)
                                 : std::string(version);
    std::fprintf(out, "  version   %s, %.*s\n", read.c_str(), static_cast<int>(format.size()), format.data());
    // The note is written only when the fallback reports records that were lost, with the version
    // the file named and the counts of classes and objects not kept.
    if (const VersionFallbackNote& note = drawing.versionFallback; note.lostRecords()) {
        std::fprintf(out, "  note      the file names version \"%s\", which this program does not read; read as %.*s,\n"
                          "            %s and %s were not kept\n",
                     note.fileVersion.c_str(), static_cast<int>(version.size()), version.data(),
                     plural(note.classesNotKept, "class", "classes").c_str(),
                     plural(note.objectsNotKept, "object", "objects").c_str());
    }
    // What the reader could not read of the file, and what it repaired of the file's handles,
    // once for the drawing.
    for (const std::string& warning : {dbUnreadRecordsWarning(drawing), dbLoadRepairWarning(drawing)})
        if (!warning.empty()) std::fprintf(out, "  warning   %s\n", warning.c_str());

    int64_t userBlocks = 0;
    for (const BlockNode& block : drawing.blocks) {
        // A block counts as a user block only when it has an entity list that is neither the model
        // space list nor the paper space list.
        if (block.entityList && block.entityList.get() != drawing.modelSpace &&
            block.entityList.get() != drawing.paperSpace)
            ++userBlocks;
    }
    writeWrapped(out, "  tables    ",
                 {plural(dbListCount(&drawing.layers), "layer", "layers"),
                  plural(dbListCount(&drawing.linetypes), "linetype", "linetypes"),
                  plural(dbListCount(&drawing.styles), "text style", "text styles"),
                  plural(dbListCount(&drawing.dimStyles), "dimension style", "dimension styles"),
                  plural(userBlocks, "block", "blocks"), plural(dbListCount(&drawing.views), "view", "views"),
                  plural(dbListCount(&drawing.ucss), "UCS", "UCSs")});

    // The layouts as the program lists them (tabs, the command line's layout numbers and the
    // names of the files of every layout).
    std::vector<LayoutBody> layouts;
    // When no layouts are listed the line says so, and model and paper space are what the drawing
    // is shown in.
    if (dbListShownLayouts(&drawing, layouts)) {
        std::vector<std::string> names;
        // A drawing without a header converts names with code page 0.
        const int codePage = drawing.header ? drawing.header->dwgcodepage : 0;
        for (const LayoutBody& layout : layouts) names.push_back(dbCodePageTextToUtf8(layout.name, codePage));
        writeWrapped(out, "  layouts   ", names);
    } else {
        std::fprintf(out, "  layouts   none recorded: model space and paper space\n");
    }

    // The map keeps kinds sorted by name, so the "by kind" line is in the same order on every run.
    std::map<std::string, int64_t> kinds;
    int64_t model = 0, paper = 0, inBlocks = 0;
    for (const BlockNode& block : drawing.blocks) {
        if (!block.entityList) continue;
        for (const auto& node : *block.entityList) {
            const uint16_t type = node.record.header.type;
            // Block delimiters and sequence ends are structure, not drawn entities.
            const std::string_view fixed = dbEntityTypeName(type);
            if (fixed == "BLOCK" || fixed == "ENDBLK" || fixed == "SEQEND" || fixed == "VERTEX") continue;
            ++kinds[kindName(drawing, node.record)];
            // An entity's space is decided by which list holds it: the model space list, the paper
            // space list, or any other block's list, counted as in blocks.
            if (block.entityList.get() == drawing.modelSpace) ++model;
            else if (block.entityList.get() == drawing.paperSpace) ++paper;
            else ++inBlocks;
        }
    }
    // The total is the sum of the three spaces, so it matches the entities counted by kind.
    std::fprintf(out, "  entities  %lld: %lld in model space, %lld in paper space, %lld in blocks\n",
                 static_cast<long long>(model + paper + inBlocks), static_cast<long long>(model),
                 static_cast<long long>(paper), static_cast<long long>(inBlocks));
    std::vector<std::string> items;
    for (const auto& [name, count] : kinds) items.push_back(name + " " + std::to_string(count));
    if (!items.empty()) writeWrapped(out, "  by kind   ", items);

    // Extents print only when min does not exceed max in both x and y; an inverted pair, or a
    // drawing without a header, reads as none recorded.
    if (drawing.header && drawing.header->extmin.x <= drawing.header->extmax.x &&
        drawing.header->extmin.y <= drawing.header->extmax.y) {
        const Point3& a = drawing.header->extmin;
        const Point3& b = drawing.header->extmax;
        std::fprintf(out, "  extents   (%s, %s) to (%s, %s), as the file records them\n", coordinate(a.x).c_str(),
                     coordinate(a.y).c_str(), coordinate(b.x).c_str(), coordinate(b.y).c_str());
    } else {
        std::fprintf(out, "  extents   none recorded\n");
    }
}

} // namespace tracemill::tmdump
