// What a drawing before "AC1015" lacks against a 2000 drawing (rdFinishLoadDefaults).
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/math_constants.h"
#include "toolkit/core/block_name_index.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/fixed_records.h"
#include "toolkit/core/load_defaults.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/xdata_items.h"
#include "toolkit/core/entity_types.h"

namespace tracemill {
namespace {

enum DefaultsHandle : int {
    kPlaceholder = kHandleSetFirstLayout,  // 28
    kLayoutDictionary,                     // 29
    kPlotStyleDictionary,                  // 30
    kModelLayout,                          // 31
    kPaperLayout,                          // 32
    kPlotSettingsDictionary,               // 33
    kWipeoutVariables,                     // 34
};

// A layout made for paper space is set up as a new drawing's first layout is, so that it shows
// and prints a sheet: Letter for a drawing in inches, ISO A4 for one in millimetres, turned to
// landscape, margins of a quarter inch, the layout itself plotted at 1:1. Its limits are that
// sheet from the origin, in the drawing's units.
void giveDefaultPaper(LayoutBody& layout, bool metric) {
    constexpr double kMargin = 6.35;
    constexpr int16_t kPlotLayout = 5;
    constexpr int16_t kScaleOneToOne = 16;
    // A standard scale, plot styles and lineweights plotted. Not the viewports drawn first: the
    // layout draws in the order the drawing was drawn in before it had one.
    constexpr int16_t kNewLayoutFlags = 0xB0;
    PlotSettings& settings = layout.settings;
    settings.paperSizeName = metric ? "ISO_A4_(210.00_x_297.00_MM)" : "Letter_(8.50_x_11.00_Inches)";
    settings.paperWidth = metric ? 210.0 : 215.9;  // Letter, 8.5 x 11 inches
    settings.paperHeight = metric ? 297.0 : 279.4;
    settings.leftMargin = settings.bottomMargin = settings.rightMargin = settings.topMargin = kMargin;
    settings.paperUnits = metric ? 1 : 0;
    settings.plotRotation = 1;
    settings.plotType = kPlotLayout;
    settings.plotLayoutFlags = kNewLayoutFlags;
    settings.scaleType = kScaleOneToOne;
    settings.scaleFactor = 1.0;
    settings.realWorldUnits = 1.0;
    settings.drawingUnits = 1.0;
    const double unit = metric ? 1.0 : kMillimetresPerInch;
    layout.limitsMin = {0.0, 0.0};
    layout.limitsMax = {settings.paperHeight / unit, settings.paperWidth / unit};
}

class DefaultsBuilder {
public:
    DefaultsBuilder(Drawing& drawing, const HandleSet* handleSet) : d_(drawing), set_(handleSet) {}

    int run();
    // The layouts "Model" and "Layout1" of the drawing's spaces, in `dictionary` or in a new
    // layout dictionary that the named object dictionary `root` owns (its entry is the caller's
    // to add).
    int addLayouts(Handle root, ObjectRecord* dictionary = nullptr);

private:
    Handle handleFor(int index) {
        if (set_ && !(*set_)[size_t(index)].isNull()) return (*set_)[size_t(index)];
        return dbNewHandle(d_);
    }
    ObjectRecord newObject(uint16_t type, Handle handle, Handle owner) {
        ObjectRecord object;
        object.header.type = type;
        dbInitObject(&d_, object);
        object.header.handle = handle;
        object.header.owner = owner;
        object.header.reactors = {owner};
        return object;
    }
    ObjectRecord newLayout(std::string_view name, Handle handle, Handle block, int16_t tabOrder, Handle dictionary) {
        ObjectRecord layout = newObject(dbClassLayout(d_.classes), handle, dictionary);
        LayoutBody& body = layout.bodyAs<LayoutBody>();
        body.name = std::string(name);
        body.block = block;
        body.tabOrder = tabOrder;
        if (block == d_.handles.paperSpaceBlock) giveDefaultPaper(body, d_.header && d_.header->measurement != 0);
        if (BlockNode* node = dbLookupBlock(d_, block)) node->record.layout = handle;
        return layout;
    }
    bool add(ObjectRecord object) { return dbAddObject(&d_, std::move(object)) != 0; }
    // Whether objects of the class number `type` are of the kind T: the number of a kind the
    // drawing's class list lacks is 0, and a class list is the file's own, damaged or not.
    template <class T>
    bool makes(uint16_t type) {
        return type != 0 && newObject(type, Handle(), Handle()).body.holds<T>();
    }

    Drawing& d_;
    const HandleSet* set_;
};

DictionaryEntry* findEntry(std::vector<DictionaryEntry>& entries, std::string_view name) {
    for (DictionaryEntry& entry : entries) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

// The pairs of short and long symbol names of the "EXTNAMES" section of an xrecord: group 1
// gives the short name, the next group 2 its long name.
std::vector<std::pair<std::string, std::string>> extendedNames(const XrecordBody& xrecord) {
    std::vector<std::pair<std::string, std::string>> names;
    OpenStream* in = dbStreamOpenRead(xrecord.data.get());
    if (!in) return names;
    bool inSection = false;
    std::string shortName;
    GroupItem item;
    while (dbReadGroupItem(in, item)) {
        if (item.code == 102) {
            inSection = item.text == "EXTNAMES";
            shortName.clear();
        } else if (inSection && item.code == 1) {
            shortName = item.text;
        } else if (inSection && item.code == 2 && !shortName.empty()) {
            names.emplace_back(std::exchange(shortName, {}), item.text);
        }
    }
    dbStreamCloseRead(in);
    return names;
}

// A file saved for an older version keeps the long symbol names it had to shorten in the
// xrecord "ACAD_XREC_ROUNDTRIP" of the named object dictionary: the records of every symbol
// table and the blocks get their long names back.
void restoreLongNames(Drawing& d) {
    ObjectRecord* root = dbNamedObjectDictionary(d);
    const DictionaryBody* rootBody = root ? root->body.getIf<DictionaryBody>() : nullptr;
    if (!rootBody) return;
    const ObjectRecord* roundTrip = nullptr;
    for (const DictionaryEntry& entry : rootBody->entries) {
        if (entry.name == "ACAD_XREC_ROUNDTRIP") roundTrip = dbFindStoredObject(&d, entry.handle);
    }
    const XrecordBody* xrecord = roundTrip ? roundTrip->body.getIf<XrecordBody>() : nullptr;
    if (!xrecord) return;
    for (const auto& names : extendedNames(*xrecord)) {
        const auto& shortName = names.first;
        const auto& longName = names.second;
        auto rename = [&](auto& table) {
            for (auto& node : table) {
                if (dbEqualsNoCase(node.record.name, shortName)) node.record.name = longName;
            }
        };
        rename(d.layers);
        rename(d.linetypes);
        rename(d.styles);
        rename(d.views);
        rename(d.ucss);
        rename(d.vports);
        rename(d.appIds);
        rename(d.dimStyles);
        // A block's name stands in its record and in the BLOCK entity that begins its list.
        for (BlockNode& block : d.blocks) {
            if (!dbEqualsNoCase(block.record.name, shortName)) continue;
            block.record.name = longName;
            dbMarkBlockIndexStale(&d);
            if (!block.entityList) continue;
            for (auto& node : *block.entityList) {
                if (auto* begin = node.record.body.getIf<BlockBeginBody>()) {
                    begin->name = longName;
                    break;
                }
            }
        }
    }
}

int DefaultsBuilder::addLayouts(Handle root, ObjectRecord* dictionary) {
    // No layouts are made of a class list without the LAYOUT class, or whose LAYOUT class could
    // not take its number (a damaged list gave it another kind's).
    const uint16_t layoutClass = dbClassLayout(d_.classes);
    if (!makes<LayoutBody>(layoutClass)) return 1;
    const Handle layouts = dictionary ? dictionary->header.handle : handleFor(kLayoutDictionary);
    const Handle model = handleFor(kModelLayout);
    const Handle paper = handleFor(kPaperLayout);
    if (!add(newLayout("Model", model, d_.handles.modelSpaceBlock, 0, layouts)) ||
        !add(newLayout("Layout1", paper, d_.handles.paperSpaceBlock, 1, layouts))) {
        return 0;
    }
    const std::vector<DictionaryEntry> entries = {{"Layout1", paper}, {"Model", model}};
    if (dictionary) {
        std::vector<DictionaryEntry>& held = dictionary->bodyAs<DictionaryBody>().entries;
        held.insert(held.end(), entries.begin(), entries.end());
    } else {
        ObjectRecord layoutDictionary = newObject(kObjectDictionary, layouts, root);
        layoutDictionary.bodyAs<DictionaryBody>().entries = entries;
        layoutDictionary.bodyAs<DictionaryBody>().hardOwner = 1;
        if (!add(std::move(layoutDictionary))) return 0;
    }
    d_.handles.layoutDictionary = layouts;
    return 1;
}

int DefaultsBuilder::run() {
    if (d_.load) rdRaiseHandleSeed(d_);
    restoreLongNames(d_);
    if (!dbNamedObjectDictionary(d_) && !rdPlaceRootDictionaryFirst(d_)) return 0;
    const Handle root = dbNamedObjectDictionary(d_)->header.handle;
    d_.handles.namedObjectDictionary = root;
    const bool hasLayouts = findEntry(dbNamedObjectDictionary(d_)->bodyAs<DictionaryBody>().entries, "ACAD_LAYOUT");

    // Plot styles: a dictionary with a default whose one entry "Normal" is a placeholder. A
    // drawing whose class list lacks the classes of these objects (a caller's own list) gets none.
    Handle plotStyles;
    const uint16_t placeholderClass = dbClassPlaceholder(d_.classes);
    const uint16_t styleDictionaryClass = dbClassDictionaryWithDefault(d_.classes);
    if (makes<PlaceholderBody>(placeholderClass) && makes<DictionaryWithDefaultBody>(styleDictionaryClass)) {
        const Handle placeholder = handleFor(kPlaceholder);
        plotStyles = handleFor(kPlotStyleDictionary);
        ObjectRecord normal = newObject(placeholderClass, placeholder, plotStyles);
        ObjectRecord styleDictionary = newObject(styleDictionaryClass, plotStyles, root);
        DictionaryWithDefaultBody& styles = styleDictionary.bodyAs<DictionaryWithDefaultBody>();
        styles.entries = {{"Normal", placeholder}};
        styles.defaultEntry = placeholder;
        if (!add(std::move(normal)) || !add(std::move(styleDictionary))) return 0;
        d_.handles.plotStyleDictionary = plotStyles;
        for (auto& layer : d_.layers) layer.record.plotStyle = placeholder;
    }

    if (!hasLayouts && !addLayouts(root)) return 0;

    const Handle plotSettings = handleFor(kPlotSettingsDictionary);
    ObjectRecord settingsDictionary = newObject(kObjectDictionary, plotSettings, root);
    settingsDictionary.bodyAs<DictionaryBody>().hardOwner = 1;
    if (!add(std::move(settingsDictionary))) return 0;
    d_.handles.plotSettingsDictionary = plotSettings;
    Handle wipeout;
    if (gSystemContext && gSystemContext->wipeoutVariables &&
        makes<WipeoutVariablesBody>(dbClassWipeoutVariables(d_.classes))) {
        wipeout = handleFor(kWipeoutVariables);
        if (!add(newObject(dbClassWipeoutVariables(d_.classes), wipeout, root))) return 0;
    }

    // The named object dictionary keeps its entries in order and gains the missing ones.
    std::vector<DictionaryEntry>& entries = dbNamedObjectDictionary(d_)->bodyAs<DictionaryBody>().entries;
    if (DictionaryEntry* entry = findEntry(entries, "ACAD_LAYOUT")) {
        d_.handles.layoutDictionary = entry->handle;
    } else if (!d_.handles.layoutDictionary.isNull()) {
        entries.push_back({"ACAD_LAYOUT", d_.handles.layoutDictionary});
    }
    if (!findEntry(entries, "ACAD_PLOTSETTINGS")) entries.push_back({"ACAD_PLOTSETTINGS", plotSettings});
    if (!plotStyles.isNull()) {
        if (DictionaryEntry* entry = findEntry(entries, "ACAD_PLOTSTYLENAME")) {
            entry->handle = plotStyles;
        } else {
            entries.push_back({"ACAD_PLOTSTYLENAME", plotStyles});
        }
    }
    if (!wipeout.isNull() && !findEntry(entries, "ACAD_WIPEOUT_VARS")) entries.push_back({"ACAD_WIPEOUT_VARS", wipeout});
    return 1;
}

} // namespace

int rdFinishLoadDefaults(Drawing& drawing, const HandleSet* handleSet) {
    if (!drawing.header) return 0;
    DefaultsBuilder builder(drawing, handleSet);
    return builder.run();
}

int rdAddMissingLayouts(Drawing& drawing) {
    for (const ObjectNode& node : drawing.objects) {
        if (node.record.body.holds<LayoutBody>()) return 1;
    }
    if (drawing.load) rdRaiseHandleSeed(drawing);
    if (!dbNamedObjectDictionary(drawing) && !rdPlaceRootDictionaryFirst(drawing)) return 0;
    const Handle root = dbNamedObjectDictionary(drawing)->header.handle;
    // A layout dictionary the file names without a layout in it takes them; an entry that names
    // no object gives way to the one made.
    ObjectRecord* dictionary = nullptr;
    std::vector<DictionaryEntry>& rootEntries = dbNamedObjectDictionary(drawing)->bodyAs<DictionaryBody>().entries;
    if (DictionaryEntry* entry = findEntry(rootEntries, "ACAD_LAYOUT")) {
        dictionary = dbFindStoredObject(&drawing, entry->handle);
        if (dictionary && !dictionary->body.holds<DictionaryBody>()) return 1;
        if (!dictionary) std::erase_if(rootEntries, [](const DictionaryEntry& e) { return e.name == "ACAD_LAYOUT"; });
    }
    DefaultsBuilder builder(drawing, nullptr);
    if (!builder.addLayouts(root, dictionary)) return 0;
    std::vector<DictionaryEntry>& entries = dbNamedObjectDictionary(drawing)->bodyAs<DictionaryBody>().entries;
    if (!dictionary && !drawing.handles.layoutDictionary.isNull())
        entries.push_back({"ACAD_LAYOUT", drawing.handles.layoutDictionary});
    return 1;
}

int rdPlaceRootDictionaryFirst(Drawing& drawing) {
    auto isRoot = [&](const ObjectNode& node) {
        const ObjectHeader& header = node.record.header;
        if (header.type != kObjectDictionary) return false;
        const Handle named = drawing.handles.namedObjectDictionary;
        return named.isNull() ? header.owner.isNull() : header.handle == named;
    };
    ObjectNode* root = nullptr;
    for (ObjectNode& node : drawing.objects) {
        if (isRoot(node)) {
            root = &node;
            break;
        }
    }
    if (!root) {
        if (drawing.load) rdRaiseHandleSeed(drawing);
        if (!drawing.header || !dbCreateDefaultDictionaries(&drawing, *drawing.header, nullptr)) return 0;
        root = dbLookupNode(drawing, drawing.objects, drawing.handles.namedObjectDictionary);
        if (!root) return dbSetError(kErrorObjectNotFound);
    }
    if (root != ObjectList::asNode(drawing.objects.first)) {
        if (!dbListUnlinkOne(&drawing.objects, root) || dbListInsertChainFront(&drawing.objects, root) != 1)
            return 0;
    }
    drawing.handles.namedObjectDictionary = root->record.header.handle;
    return 1;
}

void rdRaiseHandleSeed(Drawing& drawing) {
    // The largest handle indexed during the load, and those of the file that no index holds.
    Handle largest = gSystemContext ? gSystemContext->largestHandle : Handle();
    largest = std::max(largest, dbLargestHeldHandle(drawing));
    if (drawing.handleSeed <= largest) {
        dbHandleIncrement(largest);
        drawing.handleSeed = largest;
    }
    dbSetHandleSeed(&drawing, drawing.handleSeed);
}

} // namespace tracemill
