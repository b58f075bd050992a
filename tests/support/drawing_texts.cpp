/*
 * Collects the drawing's texts for tests, keyed by where each comes from: table names, entity
 * texts by entity type, extended data, layout names, xrecord texts and the current layer. Every
 * text is converted from the drawing's code page to UTF-8, and each list is sorted at the end, so
 * comparisons don't depend on the order of tables or entities.
 */
#include "drawing_texts.h"

#include <algorithm>

#include "toolkit/core/code_page_unicode.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/paged_stream.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/xdata_items.h"

namespace tracemill::test {

DrawingTexts drawingTexts(const Drawing& drawing) {
    // Without a header, code page 0 is used.
    const int codePage = drawing.header ? drawing.header->dwgcodepage : 0;
    DrawingTexts texts;
    auto add = [&](const std::string& place, const std::string& text) {
        texts[place].push_back(dbCodePageTextToUtf8(text, codePage));
    };
    for (const auto& node : drawing.layers) add("LAYER name", node.record.name);
    for (const auto& node : drawing.linetypes) {
        add("LTYPE name", node.record.name);
        if (!node.record.description.empty()) add("LTYPE description", node.record.description);
    }
    for (const auto& node : drawing.styles) add("STYLE name", node.record.name);
    for (const BlockNode& block : drawing.blocks) {
        // Names starting with '*' are left out, but the entities of those blocks are still read.
        if (!block.record.name.starts_with("*")) add("BLOCK name", block.record.name);
        if (!block.entityList) continue;
        for (const auto& node : *block.entityList) {
            const EntityRecord& entity = node.record;
            const std::string kind(dbEntityTypeName(entity.header.type));
            if (const auto* text = entity.body.getIf<TextBody>()) add(kind + " text", text->text);
            if (const auto* attribute = entity.body.getIf<AttributeBody>()) {
                add(kind + " text", attribute->text);
                add(kind + " tag", attribute->tag);
            }
            if (const auto* definition = entity.body.getIf<AttributeDefinitionBody>()) {
                add(kind + " text", definition->text);
                add(kind + " tag", definition->tag);
                add(kind + " prompt", definition->prompt);
            }
            if (const auto* mtext = entity.body.getIf<MtextBody>()) add(kind + " text", mtext->text);
            if (const auto* dimension = entity.body.getIf<DimensionBody>()) add(kind + " text", dimension->userText);
            // Viewports contribute no extended-data texts.
            if (entity.header.type == kEntityViewport) continue;
            for (const XDataItem& item : dbReadXDataItems(entity.header.xdata()))
                if (item.code == 1000) add("XDATA 1000", item.text);
        }
    }
    for (const ObjectNode& node : drawing.objects) {
        if (const auto* layout = node.record.body.getIf<LayoutBody>()) add("LAYOUT name", layout->name);
        if (const auto* xrecord = node.record.body.getIf<XrecordBody>()) {
            OpenStream* in = dbStreamOpenRead(xrecord->data.get());
            // Reads group items until a read fails; a null stream reads nothing, and empty texts
            // are skipped.
            for (GroupItem item; in && dbReadGroupItem(in, item);)
                if (!item.text.empty()) add("XRECORD text", item.text);
            dbStreamCloseRead(in);
        }
    }
    if (drawing.header) {
        for (const auto& node : drawing.layers)
            if (node.record.handle == drawing.header->current.clayer) add("HEADER clayer", node.record.name);
    }
    for (auto& [place, values] : texts) std::sort(values.begin(), values.end());
    return texts;
}

} // namespace tracemill::test
