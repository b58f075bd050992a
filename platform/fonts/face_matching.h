// Installed faces through fontconfig: matching a face name with a style and character set,
// and the face of a font file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "toolkit/core/true_type_lookup.h"

namespace tracemill {

// An installed font file that holds a face.
struct InstalledFace {
    std::string file;
    int index = 0;
};

// The installed face that fontconfig matches for the name, weight (bold: above 400), slant
// and the language of the character set, accepted only when its family equals the name over
// the shorter of the two lengths (case aside), its bold and italic states are the ones asked
// for and it covers the character set's language. Nothing for an empty name.
std::optional<InstalledFace> dbMatchInstalledFace(std::string_view face, bool bold, bool italic, int characterSet);

// Looks the request's font file up among the installed fonts: the first file (in name order)
// whose name without extension equals the request's file name without folder and extension
// (case aside); a file that only begins with it does not count. Found: its family becomes the
// request's face name (family) and the result is true.
bool dbFaceFromFontFile(TrueTypeLookup& request);

// A font file's name without folder (either separator) and extension.
std::string dbFontFileStem(std::string_view name);

// True when an installed face has this family name (case aside).
bool dbIsFamilyInstalled(std::string_view family);

} // namespace tracemill
