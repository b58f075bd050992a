// The nine symbol tables of a drawing, enumerated once: each table's name, the handle of its
// control record, the count a file announces of its records and its record list (by name and
// through `dbVisitSymbolTable`). Code that walks the tables walks this list (in the order
// of the dump and of the handles a load gives the control records; a DXF file orders them its
// own way, dxf_file_driver.cpp) and reaches a table's typed record list through
// `dbVisitSymbolTable`.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "toolkit/core/drawing.h"

namespace tracemill {

enum class SymbolTable : uint8_t { Linetype, Layer, Style, View, Ucs, Vport, AppId, DimStyle, BlockRecord };

struct SymbolTableRow {
    SymbolTable table;
    std::string_view name; // the table's name in a file ("LTYPE", "BLOCK_RECORD" ...)
    std::string_view records; // the name of the drawing's list of its records ("linetypes" ...)
    Handle DrawingHandles::*control;
    int32_t AnnouncedCounts::*announced;
};

inline constexpr std::array<SymbolTableRow, 9> kSymbolTables = {{
    {SymbolTable::Linetype, "LTYPE", "linetypes", &DrawingHandles::linetypeControl, &AnnouncedCounts::linetypes},
    {SymbolTable::Layer, "LAYER", "layers", &DrawingHandles::layerControl, &AnnouncedCounts::layers},
    {SymbolTable::Style, "STYLE", "styles", &DrawingHandles::styleControl, &AnnouncedCounts::styles},
    {SymbolTable::View, "VIEW", "views", &DrawingHandles::viewControl, &AnnouncedCounts::views},
    {SymbolTable::Ucs, "UCS", "ucss", &DrawingHandles::ucsControl, &AnnouncedCounts::ucss},
    {SymbolTable::Vport, "VPORT", "vports", &DrawingHandles::vportControl, &AnnouncedCounts::vports},
    {SymbolTable::AppId, "APPID", "appIds", &DrawingHandles::appIdControl, &AnnouncedCounts::appIds},
    {SymbolTable::DimStyle, "DIMSTYLE", "dimStyles", &DrawingHandles::dimStyleControl, &AnnouncedCounts::dimStyles},
    {SymbolTable::BlockRecord, "BLOCK_RECORD", "blocks", &DrawingHandles::blockControl, &AnnouncedCounts::blocks},
}};

constexpr const SymbolTableRow& dbSymbolTableRow(SymbolTable table) {
    return kSymbolTables[size_t(table)];
}

static_assert([] {
    for (size_t i = 0; i < kSymbolTables.size(); ++i) {
        if (size_t(kSymbolTables[i].table) != i) return false;
    }
    return true;
}());

// Calls `f` with the record list of the table (`LinetypeList&` ... `BlockList&`, const when
// the drawing is) and returns what it returns.
template <class D, class F>
requires std::is_same_v<std::remove_const_t<D>, Drawing>
decltype(auto) dbVisitSymbolTable(D& drawing, SymbolTable table, F&& f) {
    switch (table) {
    case SymbolTable::Linetype:
        return f(drawing.linetypes);
    case SymbolTable::Layer:
        return f(drawing.layers);
    case SymbolTable::Style:
        return f(drawing.styles);
    case SymbolTable::View:
        return f(drawing.views);
    case SymbolTable::Ucs:
        return f(drawing.ucss);
    case SymbolTable::Vport:
        return f(drawing.vports);
    case SymbolTable::AppId:
        return f(drawing.appIds);
    case SymbolTable::DimStyle:
        return f(drawing.dimStyles);
    case SymbolTable::BlockRecord:
        break;
    }
    return f(drawing.blocks);
}

} // namespace tracemill
