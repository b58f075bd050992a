/*
 * Converts extended data read from a file into stored items in two phases. rdConvertXDataRefs
 * rewrites a raw stream item by item, queueing each application (1001) and layer (1003) reference
 * in the load session and storing the queue index in the item's handle. After the tables are
 * loaded, rdApplyXDataRefs passes every table, block, entity and object stream to XDataResolver,
 * which swaps each index for a real handle found by name, position or handle through lazily built
 * TableLookup indexes. It adds APPID records for unknown application names, and clearing the queue
 * at the end means indices hold meaning only between the two calls.
 */
#include "toolkit/read/xdata_refs.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "base/byte_order.h"
#include "toolkit/core/default_records.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/xdata_items.h"
#include "toolkit/read/load_fixups.h"
#include "toolkit/read/load_session.h"

namespace tracemill {
namespace {

XDataItem storedItem(const RawXDataItem& raw, LoadSession& session, RawXDataForm form) {
    XDataItem item;
    item.code = raw.code;
    // Codes not listed keep only their code.
    switch (raw.code) {
    case 1000:
        item.text = raw.text;
        break;
    case 1004:
        item.binary.assign(raw.text.begin(), raw.text.end());
        item.length = uint16_t(item.binary.size());
        break;
    case 1001:
    case 1003: {
        PendingXDataRef ref;
        ref.kind = raw.code == 1001 ? PendingXDataRef::Application : PendingXDataRef::Layer;
        // DXF names the record, R12 DWG gives its position in the table, and other forms give its
        // handle.
        if (form == RawXDataForm::Dxf) ref.name = raw.text;
        else if (form == RawXDataForm::DwgR12) ref.index = raw.index;
        else ref.handle = raw.handle;
        // The handle holds the queue position until resolved: the third reference queued gets
        // Handle(2).
        item.handle = Handle(session.pendingXDataRefs.size());
        session.pendingXDataRefs.push_back(std::move(ref));
        break;
    }
    case 1002:
        // brace is 0 for an opening brace and 1 for a closing one.
        item.brace = raw.open ? 0 : 1;
        break;
    case 1005:
        item.handle = raw.handle;
        break;
    case 1010:
    case 1011:
    case 1012:
    case 1013:
        item.point = raw.point;
        break;
    case 1040:
    case 1041:
    case 1042:
        item.real = raw.real;
        break;
    case 1070:
        item.int16 = raw.shortValue;
        break;
    case 1071:
        item.int32 = raw.longValue;
        break;
    default:
        break;
    }
    return item;
}

// Finds table records by name (without case), by position and by handle, each table read once.
template <class List>
class TableLookup {
public:
    // Only a reference is kept, so the list must outlive the lookup.
    explicit TableLookup(const List& list) : list_(list) {}

    Handle byName(const std::string& name) {
        if (!built_) build();
        auto found = byName_.find(upper(name));
        return found == byName_.end() ? Handle() : found->second;
    }
    Handle byIndex(int32_t index) {
        if (!built_) build();
        // A negative or past-the-end index gives a null handle.
        return index >= 0 && size_t(index) < ordered_.size() ? ordered_[size_t(index)] : Handle();
    }
    Handle byHandle(const Drawing& drawing, Handle handle) {
        // Needs no built index: the handle is returned only when dbLookupNode finds it in this
        // list.
        return dbLookupNode(drawing, list_, handle) ? handle : Handle();
    }

private:
    // Only ASCII letters are folded.
    static std::string upper(std::string_view name) {
        std::string out(name);
        for (char& c : out) {
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        }
        return out;
    }
    void build() {
        built_ = true;
        for (const auto& node : list_) {
            ordered_.push_back(node.record.handle);
            byName_.emplace(upper(node.record.name), node.record.handle);  // the first of a name wins
        }
    }

    const List& list_;
    bool built_ = false;
    std::vector<Handle> ordered_;
    std::unordered_map<std::string, Handle> byName_;
};

class XDataResolver {
public:
    explicit XDataResolver(Drawing& drawing)
        : drawing_(drawing), session_(*drawing.load), appIds_(drawing.appIds), layers_(drawing.layers) {
        resolved_.resize(session_.pendingXDataRefs.size());
        done_.resize(session_.pendingXDataRefs.size());
    }

    // Gives every 1001 and 1003 item of the stream the handle its queue entry resolves to.
    void patch(OwnedStream& xdata) {
        // Every item is read into memory first because the same stream is rewritten once reading
        // is closed.
        if (!xdata) return;
        std::vector<XDataItem> items;
        OpenStream* in = dbStreamOpenRead(xdata.get());
        if (!in) return;
        XDataItem item;
        bool references = false;
        while (dbReadXDataItem(in, item)) {
            if (item.code == 1001 || item.code == 1003) {
                item.handle = resolve(item.handle);
                references = true;
            }
            items.push_back(std::move(item));
        }
        dbStreamCloseRead(in);
        // Streams with no 1001 or 1003 item are not rewritten.
        if (!references) return;
        OpenStream* out = dbStreamOpenWrite(xdata.get());
        if (!out) return;
        for (const XDataItem& stored : items) dbWriteXDataItem(out, stored);
        dbStreamCloseWrite(out);
    }

private:
    Handle resolve(Handle value) {
        // An index outside the queue gives a null handle.
        if (value.value >= resolved_.size()) return Handle();
        const size_t i = size_t(value.value);
        // done_ is kept apart from resolved_ because a null handle is also a result to remember;
        // each queue entry is looked up at most once.
        if (!done_[i]) {
            done_[i] = true;
            resolved_[i] = lookup(session_.pendingXDataRefs[i]);
        }
        return resolved_[i];
    }
    Handle lookup(const PendingXDataRef& ref) {
        const bool application = ref.kind == PendingXDataRef::Application;
        // The name route is taken when a name is set, or when neither an index nor a handle was
        // given; an empty application name is never registered.
        if (!ref.name.empty() || (ref.index < 0 && ref.handle.isNull())) {
            if (!application) return layers_.byName(ref.name);
            const Handle found = appIds_.byName(ref.name);
            return found.isNull() && !ref.name.empty() ? registered(ref.name) : found;
        }
        // A non-negative index means an R12 position; otherwise the handle must name a record of
        // the table.
        if (ref.index >= 0) return application ? appIds_.byIndex(ref.index) : layers_.byIndex(ref.index);
        return application ? appIds_.byHandle(drawing_, ref.handle) : layers_.byHandle(drawing_, ref.handle);
    }

    // An application the file names in extended data without an APPID record gets one, so that
    // its data keeps its name (every writer names the application by its record).
    Handle registered(const std::string& name) {
        // Keys are folded to upper case, so names differing only in case share one added record.
        std::string key = name;
        for (char& c : key) {
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        }
        if (const auto found = added_.find(key); found != added_.end()) return found->second;
        // The handle seed is raised before dbAddNamedAppId draws the new record's handle.
        rdRaiseHandleSeed(drawing_);
        Handle handle;
        // A failed addition is not remembered, so a later reference to the name tries again.
        if (!dbAddNamedAppId(drawing_, name, handle)) return Handle();
        added_.emplace(key, handle);
        return handle;
    }

    Drawing& drawing_;
    LoadSession& session_;
    std::unordered_map<std::string, Handle> added_;
    TableLookup<AppIdList> appIds_;
    TableLookup<LayerList> layers_;
    std::vector<Handle> resolved_;
    std::vector<bool> done_;
};

template <class List>
void patchTable(XDataResolver& resolver, List& list) {
    for (auto& node : list) resolver.patch(node.record.xdata);
}

} // namespace

int rdConvertXDataRefs(Drawing& drawing, RawXDataForm form, OwnedStream& xdata) {
    LoadSession* session = drawing.load;
    // Nothing to convert returns success with the stream untouched.
    if (!session || !xdata) return 1;
    // The raw bytes are moved out and the stream emptied so the converted items can be written
    // into the same stream.
    std::vector<uint8_t> raw = std::move(xdata.get()->bytes);
    xdata.get()->bytes.clear();
    RawXDataReader reader(form, raw);
    RawXDataItem item;
    OpenStream* out = dbStreamOpenWrite(xdata.get());
    if (!out) {
        // If the stream cannot be opened for writing it is dropped and 0 returned.
        xdata.reset();
        return 0;
    }
    int ok = 1;
    while (ok && reader.next(item)) ok = dbWriteXDataItem(out, storedItem(item, *session, form));
    dbStreamCloseWrite(out);
    // A stream whose writing failed is dropped rather than kept half written.
    if (!ok) xdata.reset();
    return ok;
}

int rdApplyXDataRefs(Drawing& drawing) {
    // With no queued references the streams are already final.
    if (!drawing.load || drawing.load->pendingXDataRefs.empty()) return 1;
    XDataResolver resolver(drawing);
    patchTable(resolver, drawing.layers);
    patchTable(resolver, drawing.linetypes);
    patchTable(resolver, drawing.ucss);
    patchTable(resolver, drawing.views);
    patchTable(resolver, drawing.vports);
    patchTable(resolver, drawing.dimStyles);
    patchTable(resolver, drawing.appIds);
    patchTable(resolver, drawing.styles);
    for (BlockNode& block : drawing.blocks) {
        resolver.patch(block.record.xdata);
        if (!block.entityList) continue;
        // Only entities carrying extended data are opened for editing.
        for (EntityNode& entity : *block.entityList) if (entity.record.header.xdata()) resolver.patch(entity.record.header.editXdata());
    }
    for (ObjectNode& object : drawing.objects) resolver.patch(object.record.header.xdata);
    // The queue is cleared because every index it gave has now been replaced.
    drawing.load->pendingXDataRefs.clear();
    return 1;
}

} // namespace tracemill
