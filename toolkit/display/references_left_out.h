// External references a picture of a drawing lacks: those whose file cannot be found, and those
// whose file the host's reference opener cannot read (a file that cannot be read, a version no
// reader here reads, a damaged file). Display generation notes each one where it gives up on it,
// in the display context of the pass (the outermost drawing's, for nested references too), so
// that a host tells the user which parts of the drawing are missing and why (display_access.h
// has what the host reads).
#pragma once

#include <compare>
#include <string>

namespace tracemill {

struct DisplayContext;
struct Drawing;

// A reference by its block's name and its file, in UTF-8.
struct ReferenceLeftOutKey {
    std::string name;
    std::string path;  // as the drawing stores it when no file is found, else the file found
    friend auto operator<=>(const ReferenceLeftOutKey&, const ReferenceLeftOutKey&) = default;
};

// Notes the reference as left out of the pass's picture (once however often it is met) with why.
// `blockName` is in the bytes of `owner`, the drawing that holds the reference; so is `path` when
// `pathAsStored`, else it is a file's path on this machine. `within` is the chain of reference
// names `owner` is drawn within (DisplayContext::referenceNames), in UTF-8: a reference nested in
// another is named by the whole chain ("MID > INNER"), since the host holds no block INNER.
void genNoteReferenceLeftOut(DisplayContext* context, const Drawing& owner, const std::string& within,
                             const std::string& blockName, const std::string& path, bool pathAsStored,
                             std::string reason);

// `within` followed by the UTF-8 `name`, joined by " > " when `within` is not empty.
std::string genReferenceNameWithin(const std::string& within, const std::string& name);

} // namespace tracemill
