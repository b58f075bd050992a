// Face names that drawings commonly name but Debian does not install, each with the faces that
// stand in for it, best first (docs/host-fonts.md lists them).
#pragma once

#include <span>
#include <string_view>

#include "toolkit/core/true_type_lookup.h"

namespace tracemill {

struct FontSubstitution {
    std::string_view face;
    std::span<const std::string_view> standIns;
};

std::span<const FontSubstitution> dbFontSubstitutions();

// The font file of each style of a face of the table, as drawings name them ("arial.ttf",
// "timesbd.ttf"): the face and whether the file holds its bold or italic style.
struct KnownFontFile {
    std::string_view file;  // without extension
    std::string_view face;
    bool bold = false;
    bool italic = false;
};
std::span<const KnownFontFile> dbKnownFontFiles();

// For a request that names a font file of that list and no face, the face of the file (and the
// file's bold and italic for a request without parameters): true when it named one. A drawing
// names the file of a face that no Debian package installs ("arial.ttf"), so the face is had
// by its name, under a stand-in.
bool dbFaceOfKnownFontFile(TrueTypeLookup& request);

// Replaces the request's face name (family) by the first installed stand-in of its row: true
// when it did.
bool dbSearchAltFontNames(TrueTypeLookup& request);

// The kind of face a name says, by the words in it: kMono ("Mono", "Courier", "Consolas",
// "Code" ...), kSerif ("Serif" without "Sans", "Times", "Roman", "Georgia", "Garamond" ...),
// kSans ("Sans", "Arial", "Helvetica", "Gothic", "Verdana" ...), else kUnknown.
enum class FaceKind { kUnknown, kSans, kSerif, kMono };
FaceKind dbFaceKindOfName(std::string_view name);

// For a TrueType request whose face the table above does not name (a style's "LiberationSans-Regular.ttf" or
// face "Gill Sans MT" on a machine without them): the first installed stand-in of the kind of
// face its face name, else its file name, says, and, for a request without parameters, the
// bold and italic the name says. True when it chose one; a name that says no kind keeps
// the request as it was (its text then draws in the stroke font).
bool dbStandInOfFaceKind(TrueTypeLookup& request);

} // namespace tracemill
