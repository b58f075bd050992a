// The layer and linetype rows of the drawing-property dialogs, and the linetype access of the
// linetype dialog.
#include <cstdlib>

#include "app/render/drawing_object.h"
#include "toolkit/core/code_page_unicode.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/symbol_tables.h"

namespace tracemill {
namespace {

// This is the limit passed to the conversion of layer names typed in the dialog.
constexpr size_t kLayerNameLimit = 256;

} // namespace

std::string CDrawingObject::NameAsText(std::string_view name) const {
    // Names are held in the drawing's code page. Without a header, the default code page is used.
    return dbCodePageTextToUtf8(name, header_ ? header_->dwgcodepage : kDefaultDrawingCodePage);
}

std::string CDrawingObject::NameFromText(std::string_view text) const {
    return dbUtf8ToCodePageText(text, header_ ? header_->dwgcodepage : kDefaultDrawingCodePage);
}

// The list is cleared first, so a closed drawing gives no rows. work_->layer serves as the read
// buffer and holds the last layer read afterwards.
void CDrawingObject::FillLayerList(std::vector<LayerListRow>* rows) {
    if (!rows) return;
    rows->clear();
    if (!drawing_ || !work_) return;
    LayerRecord& layer = work_->layer;
    // The layer table is read from its start on each call.
    dbLayerRewind(drawing_);
    while (dbLayerNext(drawing_, layer)) {
        LayerListRow row;
        row.name = NameAsText(layer.name);
        int16_t on = 1, frozen = 0, frozenNew = 0, locked = 0;
        // When the state cannot be read, a negative colour marks the layer off.
        if (dbLayerGetState(drawing_, layer.handle, on, frozen, frozenNew, locked)) row.on = on != 0;
        else row.on = layer.colour >= 0;
        // The index is shown without its sign, whether the layer is on or off.
        row.colorIndex = int16_t(std::abs(int(layer.colour)));
        // A linetype the drawing cannot find leaves the row's linetype unset.
        if (dbLtypeGet(drawing_, layer.linetype, work_->linetype)) row.linetype = NameAsText(work_->linetype.name);
        rows->push_back(std::move(row));
    }
}

int32_t CDrawingObject::ApplyLayerList(const std::vector<LayerListRow>& rows) {
    if (!drawing_ || !work_) return 0;
    // All layers are copied out before any update, so the updates happen only after the walk
    // through the table ends.
    std::vector<LayerRecord> layers;
    dbLayerRewind(drawing_);
    while (dbLayerNext(drawing_, work_->layer)) layers.push_back(work_->layer);
    // Rows pair with layers by position, in the same table order FillLayerList used. Extra rows or
    // extra layers are left alone.
    for (size_t i = 0; i < layers.size() && i < rows.size(); ++i) {
        LayerRecord& layer = layers[i];
        const LayerListRow& row = rows[i];
        layer.name = dbUtf8ToCodePageText(row.name, header_ ? header_->dwgcodepage : kDefaultDrawingCodePage,
                                          kLayerNameLimit);
        // A colour index the user chose replaces the layer's true colour; the one it showed keeps it.
        const int16_t colour = int16_t(std::abs(int(row.colorIndex)));
        // Example: a layer of colour -3 (off) given row index 3 keeps its true colour; given index
        // 5, it loses it.
        if (colour != std::abs(int(layer.colour))) layer.trueColour = kNoTrueColour;
        // The colour is stored without its sign; on or off is set by the state call below.
        layer.colour = colour;
        Handle linetype;
        // A linetype name the drawing does not hold leaves the layer's linetype as it was.
        if (dbLtypeFindByName(drawing_, NameFromText(row.linetype), linetype)) layer.linetype = linetype;
        dbLayerUpdate(drawing_, layer);
        // Switching a layer on or off keeps whether it is frozen or locked.
        int16_t on = 0, frozen = 0, frozenNew = 0, locked = 0;
        // The state is read after the update so that only the on flag changes.
        dbLayerGetState(drawing_, layer.handle, on, frozen, frozenNew, locked);
        dbLayerSetState(drawing_, layer.handle, row.on ? 1 : 0, frozen ? 1 : 0, frozenNew ? 1 : 0, locked ? 1 : 0);
    }
    // This is the count of the drawing's layers, not of the rows applied.
    return int32_t(layers.size());
}

void CDrawingObject::FillLinetypeList(std::vector<LinetypeListRow>* rows) {
    if (!rows) return;
    rows->clear();
    if (!drawing_ || !work_) return;
    LinetypeRecord& linetype = work_->linetype;
    dbLtypeRewind(drawing_);
    while (dbLtypeNext(drawing_, linetype)) {
        // ByBlock and ByLayer are left out of the dialog's list.
        if (dbIsByBlockOrByLayerName(linetype.name)) continue;
        rows->push_back({NameAsText(linetype.name), NameAsText(linetype.description)});
    }
}

void CDrawingObject::FillLinetypeCombo(std::vector<std::string>* names, bool withByLayerBlock) {
    if (!names) return;
    names->clear();
    if (!drawing_ || !work_) return;
    LinetypeRecord& linetype = work_->linetype;
    dbLtypeRewind(drawing_);
    while (dbLtypeNext(drawing_, linetype)) {
        if (!withByLayerBlock && dbIsByBlockOrByLayerName(linetype.name)) continue;
        names->push_back(NameAsText(linetype.name));
    }
}

int CDrawingObject::FindLinetypeHandle(const std::string& name, Handle* handle) {
    // A null output pointer gives 0, as in the getter below.
    return handle ? dbLtypeFindByName(drawing_, name, *handle) : 0;
}

int CDrawingObject::GetLinetypeRecord(Handle handle, LinetypeRecord* record) {
    return record ? dbLtypeGet(drawing_, handle, *record) : 0;
}

int CDrawingObject::UpdateLinetypeRecord(const LinetypeRecord& record) { return dbLtypeUpdate(drawing_, record); }

int CDrawingObject::GetCurrentLinetypeHandle(Handle* handle) {
    // Without a header there is no current linetype: the result is 0 and the handle is not
    // written.
    if (!handle || !header_) return 0;
    *handle = header_->current.celtype;
    return 1;
}

int CDrawingObject::AddLinetypeRecord(const LinetypeRecord& record) { return dbLtypeAdd(drawing_, record); }

int CDrawingObject::NewHandle(Handle* handle) {
    if (!handle || !drawing_) return 0;
    // The seed only counts up, so this ends after at most as many handles as the index holds.
    do {
        if (!dbNewHandle(drawing_, *handle)) return 0;
    } while (handle->isNull() || drawing_->handleIndex.find(*handle));
    return 1;
}

} // namespace tracemill
