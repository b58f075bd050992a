// Which MIME type a file extension has: in the shared MIME database of the data folders (the
// "globs2" file that update-mime-database makes in each "mime" folder), or in a package of
// MIME types before any database holds it.
#pragma once

#include <string>
#include <string_view>

#include "app/shell/xdg_folders.h"

namespace tracemill {

// The type of files "*." + extension (given without its dot) in the user's database, else the
// first system database that has one; of several types of one database the heaviest glob
// wins. Case-sensitive globs match only the same spelling. Empty when no database has one.
std::string MimeTypeOfExtension(const XdgFolders& folders, std::string_view extension);

// The type a package ("mime-info" XML) gives files "*." + extension, any case; empty when
// it names none.
std::string PackageMimeTypeOfExtension(std::string_view packageXml, std::string_view extension);

} // namespace tracemill
