/*
 * Records, in the pass's display context, the external references left out of the picture. Each is
 * keyed by its chained UTF-8 name and its path, and the host gets them back as a list or as a
 * message.
 */
#include "toolkit/display/references_left_out.h"

#include <new>

#include "toolkit/core/code_page_unicode.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/header_block.h"
#include "toolkit/display/display_access.h"
#include "toolkit/display/display_context.h"

namespace tracemill {

std::string genReferenceNameWithin(const std::string& within, const std::string& name) {
    // "MID" and "INNER" give "MID > INNER"; an empty `within` leaves the name alone.
    return within.empty() ? name : within + " > " + name;
}

void genNoteReferenceLeftOut(DisplayContext* context, const Drawing& owner, const std::string& within,
                             const std::string& blockName, const std::string& path, bool pathAsStored,
                             std::string reason) {
    if (!context) return;
    try {
        // With no header, text is converted as code page 0.
        const int codePage = owner.header ? owner.header->dwgcodepage : 0;
        ReferenceLeftOutKey key{genReferenceNameWithin(within, dbCodePageTextToUtf8(blockName, codePage)),
                                pathAsStored ? dbCodePageTextToUtf8(path, codePage) : path};
        // try_emplace keeps the first reason noted for a key, so later meetings of the same
        // reference change nothing.
        context->referencesLeftOut.try_emplace(std::move(key), std::move(reason));
    } catch (const std::bad_alloc&) {
        // Without memory the note is left out: the picture is drawn as it would be without it.
    }
}

std::vector<ReferenceLeftOut> genReferencesLeftOut(const Drawing* drawing) {
    std::vector<ReferenceLeftOut> out;
    if (!drawing || !drawing->displayContext) return out;
    // The list is built fresh on each call from the context's notes.
    for (const auto& [key, reason] : drawing->displayContext->referencesLeftOut)
        out.push_back({key.name, key.path, reason});
    return out;
}

std::string genReferenceLeftOutText(const ReferenceLeftOut& reference) {
    return "left out of the picture: the external reference \"" + reference.name + "\" (" + reference.path +
           "): " + reference.reason;
}

} // namespace tracemill
