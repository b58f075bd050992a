/*
 * Moves the drawing slots and the host's service slots of the global output hook table in and out
 * as whole records. A recording set goes in by installing its drawing record, then reading the
 * services back and overlaying only the event slots. The finders, entity fetch, glyph outlines,
 * plot style files and solid drawer stay as the host left them.
 */
#include "toolkit/display/hook_sets/hook_set.h"

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_kind_name.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/display/solid_wireframe.h"

namespace tracemill {

std::string dbHookKindName(const EntityRecord& entity) {
    const Drawing* drawing = gOutputHookTable ? gOutputHookTable->currentDrawing : nullptr;
    // Without a drawing no class is known: class numbers stay numbers.
    static const ClassList kNoClasses;
    return dbEntityRecordKindName(drawing ? drawing->classes : kNoClasses, entity);
}

const HookSetFunctions* dbInstallHookSet(const HookSetFunctions* set) {
    // Without a table nothing is set and null is returned, just as for a table with no set
    // installed.
    if (!gOutputHookTable) return nullptr;
    static const HookSetFunctions kEmpty;
    const HookSetFunctions& s = set ? *set : kEmpty;
    dbSetMoveToHook(s.moveTo);
    dbSetLineToHook(s.lineTo);
    dbSetPolygonHook(s.polygon);
    dbSetPolyPolygonHook(s.polyPolygon);
    dbSetTriangleStripHook(s.triangleStrip);
    dbSetColorHook(s.color ? s.color : dbDefaultColorHook);
    dbSetRasterImageHook(s.rasterImage);
    dbSetHook17(s.rasterData);
    dbSetPictureHook(s.picture);
    dbSetFillRecordHook(s.fillRecord);
    // The clipped-image slot is set from the record too. Sets built by dbInstallRecordingSetOf
    // leave it null, so installing them empties slot 20.
    dbSetClippedImageHook(s.clippedImage);
    dbSetLineWidthHook(s.lineWidth);
    const HookSetFunctions* previous = gOutputHookTable->hookSet;
    gOutputHookTable->hookSet = set;
    return previous;
}

const HookSetFunctions* dbInstalledHookSet() { return gOutputHookTable ? gOutputHookTable->hookSet : nullptr; }

HostServiceFunctions dbHostServices() {
    // Fields stay at the record's defaults when there is no table or no system context: the
    // default file finder for the finders, null elsewhere.
    HostServiceFunctions s;
    if (const OutputHookTable* t = gOutputHookTable) {
        s.progress = t->progress;
        s.refresh = t->refresh;
        s.xrefMissing = t->xrefMissing;
        s.imageFileFinder = t->imageFileFinder;
        s.xrefLoad = t->xrefLoad;
        s.xrefOpen = t->xrefOpen;
        s.xrefOpened = t->xrefOpened;
        s.xrefDone = t->xrefDone;
        s.entityFetch = t->entityFetch;
        s.entityBegin = t->entityBegin;
        s.oleData = t->oleData;
        s.glyphOutline = t->glyphOutline;
        s.plotStyleFile = t->plotStyleFile;
        s.solid = t->solid;
    }
    if (gSystemContext) {
        s.fileFinder = gSystemContext->fileFinder;
        s.fontFinder = gSystemContext->fontFinder;
    }
    return s;
}

// Every slot is written, so a field left null empties its slot; only solid gets a fallback.
void dbInstallHostServices(const HostServiceFunctions& s) {
    dbSetProgressHook(s.progress);
    dbSetRefreshHook(s.refresh);
    dbSetXrefMissingHook(s.xrefMissing);
    dbSetImageFileFinder(s.imageFileFinder);
    dbSetXrefLoadHook(s.xrefLoad);
    dbSetXrefOpenHook(s.xrefOpen);
    dbSetXrefOpenedHook(s.xrefOpened);
    dbSetXrefDoneHook(s.xrefDone);
    dbSetEntityFetchHook(s.entityFetch);
    dbSetEntityBeginHook(s.entityBegin);
    dbSetOleDataHook(s.oleData);
    dbSetGlyphOutlineHook(s.glyphOutline);
    dbSetPlotStyleFileHook(s.plotStyleFile);
    dbSetSolidHook(s.solid ? s.solid : genDefaultSolidHook);
    dbSetFileFinder(s.fileFinder);
    dbSetFontFinder(s.fontFinder);
}

namespace {

// services is a copy whose eight event slots are replaced from events. Its finders, entity fetch,
// glyph outline, plot style file and solid slots keep their values.
HostServiceFunctions withEvents(HostServiceFunctions services, const HostServiceFunctions& events) {
    services.progress = events.progress;
    services.refresh = events.refresh;
    services.xrefMissing = events.xrefMissing;
    services.xrefOpen = events.xrefOpen;
    services.xrefOpened = events.xrefOpened;
    services.xrefDone = events.xrefDone;
    services.entityBegin = events.entityBegin;
    services.oleData = events.oleData;
    return services;
}

} // namespace

void dbInstallRecordingSet(const HookSetFunctions& set, const HostServiceFunctions& events) {
    // The drawing set goes in first. The services are then read back from the table, so only their
    // event slots change.
    dbInstallHookSet(&set);
    dbInstallHostServices(withEvents(dbHostServices(), events));
}

void dbRemoveRecordingSet() {
    dbInstallHookSet(nullptr);
    // A default-built record has every event slot null, so this empties them while the other
    // services stay.
    dbInstallHostServices(withEvents(dbHostServices(), HostServiceFunctions{}));
}

} // namespace tracemill
