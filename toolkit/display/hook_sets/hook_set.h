// Hook sets as tables: the drawing slots one kind of pass fills, as one constant record
// installed with one call, and the host's services (progress, refresh, external-reference
// events, file finders, glyph outlines, the solid drawer) as one record a host installs once.
// The tools' recorders (hook_recorder.h) and the program's sets are such tables.
#pragma once

#include <string>

#include "toolkit/core/entity_record.h"
#include "toolkit/core/file_finder.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/core/system_context.h"

namespace tracemill {

// The slots the hook sets fill, by number.
enum HookSlot : int {
    kMoveTo = 0, kLineTo = 1, kPolygon = 2, kPolyPolygon = 3, kTriangleStrip = 4, kColor = 5, kProgress = 6,
    kRefresh = 7, kXrefMissing = 8, kXrefOpen = 11, kXrefOpened = 12, kXrefDone = 13, kEntityBegin = 15,
    kRasterImage = 16, kRasterData = 17, kPicture = 18, kFillRecord = 19, kClippedImage = 20, kOleData = 30,
    kLineWidth = 33,
};

// The drawing slots of one kind of pass: where primitives, colours, line widths and raster
// images go. An empty colour hook stands for the default (the index as it is).
struct HookSetFunctions {
    PointHook moveTo = nullptr;
    PointHook lineTo = nullptr;
    PolygonHook polygon = nullptr;
    PolyPolygonHook polyPolygon = nullptr;
    TriangleStripHook triangleStrip = nullptr;
    ColorHook color = nullptr;
    RasterImageHook rasterImage = nullptr;
    RasterDataHook rasterData = nullptr;
    PictureHook picture = nullptr;
    FillRecordHook fillRecord = nullptr;
    ClippedImageHook clippedImage = nullptr;
    LineWidthHook lineWidth = nullptr;
};

// The host's services: the same for every pass.
struct HostServiceFunctions {
    ProgressHook progress = nullptr;
    RefreshHook refresh = nullptr;
    XrefMissingHook xrefMissing = nullptr;
    FileFinderHook imageFileFinder = dbDefaultFileFinder;
    FileFinderHook xrefLoad = dbDefaultFileFinder;
    XrefOpenHook xrefOpen = nullptr;
    XrefDrawingHook xrefOpened = nullptr;
    XrefDrawingHook xrefDone = nullptr;
    EntityFetchHook entityFetch = nullptr;
    EntityBeginHook entityBegin = nullptr;
    OleDataHook oleData = nullptr;
    GlyphOutlineHook glyphOutline = nullptr;
    FileFinderHook plotStyleFile = nullptr;
    SolidHook solid = nullptr;  // empty: the toolkit's own drawer of solids
    // The system context's finders of support files and of TrueType fonts.
    FileFinder fileFinder = dbDefaultFileFinder;
    FontFinder fontFinder = nullptr;
};

// The name a hook set gives the kind of an entity of the drawing being drawn: its fixed kind's
// or its class's name; an entity kept as the data of a class without a reader of its own
// takes the name of that class.
std::string dbHookKindName(const EntityRecord& entity);

// Puts the set's functions into their slots (null empties them; the colour slot then gets its
// default) and remembers the set as the one installed. Returns the set installed before. The
// set must outlive its installation (a constant).
const HookSetFunctions* dbInstallHookSet(const HookSetFunctions* set);
// The set installed last (null for none, or without a table).
const HookSetFunctions* dbInstalledHookSet();

// The services installed now, and every one of them replaced by the record's.
HostServiceFunctions dbHostServices();
void dbInstallHostServices(const HostServiceFunctions& services);

// The tools' recorders: their drawing set, and the event slots of `events` (progress, refresh,
// the external-reference events, entity begin, embedded objects) over the services installed,
// whose finders, glyph outlines and solid drawer stay. Removing empties the set and those
// event slots (the colour slot gets its default).
void dbInstallRecordingSet(const HookSetFunctions& set, const HostServiceFunctions& events);
void dbRemoveRecordingSet();

// A recorder's set and events installed as dbInstallRecordingSet installs them, each slot
// filled with the static function of `Hooks` that bears the slot's name (moveTo, lineTo, ...
// entityBegin, oleData).
template <class Hooks>
void dbInstallRecordingSetOf() {
    static constexpr HookSetFunctions kSet{.moveTo = Hooks::moveTo, .lineTo = Hooks::lineTo, .polygon = Hooks::polygon,
                                           .polyPolygon = Hooks::polyPolygon, .triangleStrip = Hooks::triangleStrip,
                                           .color = Hooks::color, .rasterImage = Hooks::rasterImage,
                                           .rasterData = Hooks::rasterData, .picture = Hooks::picture,
                                           .fillRecord = Hooks::fillRecord, .lineWidth = Hooks::lineWidth};
    static constexpr HostServiceFunctions kEvents{.progress = Hooks::progress, .refresh = Hooks::refresh,
                                                  .xrefMissing = Hooks::xrefMissing, .xrefOpen = Hooks::xrefOpen,
                                                  .xrefOpened = Hooks::xrefOpened, .xrefDone = Hooks::xrefDone,
                                                  .entityBegin = Hooks::entityBegin, .oleData = Hooks::oleData};
    dbInstallRecordingSet(kSet, kEvents);
}

} // namespace tracemill
