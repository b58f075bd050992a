/*
 * Answers questions about installed faces through fontconfig for TrueType lookups: whether a named
 * face with a given style and character set is installed, which installed family a font file's
 * name stands for, and whether a family exists at all. Each public function first fetches the host
 * font state and its FcConfig, and returns nothing or false when either is missing. Small helpers
 * read a pattern's strings, family list, weight, slant and language set, and list every installed
 * file.
 */
#include "platform/fonts/face_matching.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/fonts/character_sets.h"
#include "platform/fonts/fontconfig_handles.h"
#include "platform/fonts/host_font_state.h"
#include "toolkit/core/name_compare.h"

namespace tracemill {

namespace {

// Returns fontconfig's own storage for the n-th value, valid only while the pattern lives; null
// when the pattern has no such value.
const char* patternString(FcPattern* pattern, const char* object, int n = 0) {
    FcChar8* value = nullptr;
    return FcPatternGetString(pattern, object, n, &value) == FcResultMatch ? reinterpret_cast<const char*>(value)
                                                                           : nullptr;
}

// Any family name of the pattern equal to the face (case aside). Only the whole name counts:
// a face that merely begins with the name ("R" of a missing "r.shx") is another face.
bool familyMatches(FcPattern* pattern, std::string_view face) {
    // Walks every family value the pattern carries until fontconfig reports no n-th value, so a
    // family listed second also matches.
    for (int n = 0;; ++n) {
        const char* family = patternString(pattern, FC_FAMILY, n);
        if (!family) return false;
        if (dbEqualsNoCase(std::string_view(family), face)) return true;
    }
}

bool styleMatches(FcPattern* pattern, bool bold, bool italic) {
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
    // FcWeightToOpenType maps regular (80) to 400 and bold (200) to 700, so medium (100, OpenType
    // 500) and heavier count as bold; a missing weight or slant keeps the regular and roman
    // defaults.
    const bool isBold = FcWeightToOpenType(weight) > 400;
    const bool isItalic = slant != FC_SLANT_ROMAN;
    return isBold == bold && isItalic == italic;
}

bool coversLanguage(FcPattern* pattern, const char* language) {
    if (!language) return true;
    FcLangSet* languages = nullptr;
    // A face without a language set fails any language asked for, while a null language accepts
    // every face.
    if (FcPatternGetLangSet(pattern, FC_LANG, 0, &languages) != FcResultMatch) return false;
    // A face covering only another territory of the language (zh-cn for zh-tw) is still accepted;
    // only a different language rejects.
    return FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>(language)) != FcLangDifferentLang;
}

// Every installed font file with its first family name, sorted by file name.
std::vector<std::pair<std::string, std::string>> installedFiles(FcConfig* config) {
    // An empty pattern lists every font, and the object set keeps only file and family, so each
    // distinct pair is one entry.
    FcPatternPtr all(FcPatternCreate());
    FcObjectSetPtr objects(FcObjectSetBuild(FC_FILE, FC_FAMILY, nullptr));
    FcFontSetPtr fonts(FcFontList(config, all.get(), objects.get()));
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        const char* file = patternString(fonts->fonts[i], FC_FILE);
        const char* family = patternString(fonts->fonts[i], FC_FAMILY);
        if (file && family) files.emplace_back(std::filesystem::path(file).filename().string(), family);
    }
    // Orders by file name in byte order (case counts), then family, so the lookup below takes the
    // first in that order.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

// Example: "dir\sub/abc.def.shx" gives "abc.def"; a name without a dot stays whole after the
// folder is cut, and an empty name gives an empty stem.
std::string dbFontFileStem(std::string_view name) {
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    const size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::optional<InstalledFace> dbMatchInstalledFace(std::string_view face, bool bold, bool italic, int characterSet) {
    HostFontState* state = dbHostFontState();
    if (!state || face.empty()) return std::nullopt;
    FcConfig* config = dbHostFontConfig(*state);
    if (!config) return std::nullopt;
    // Copied because a string_view need not end in a null byte, which FcPatternAddString needs.
    const std::string name(face);
    FcPatternPtr pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
    const char* language = characterSetLanguage(characterSet);
    if (language) FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(language));
    // Config then default substitution fill in aliases and defaults the request left open, as
    // fontconfig needs before matching.
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // FcFontMatch returns the nearest face even when nothing carries the name, so family, style
    // and language are checked on the result; any mismatch means no such face.
    FcPatternPtr match(FcFontMatch(config, pattern.get(), &result));
    if (!match || !familyMatches(match.get(), face) || !styleMatches(match.get(), bold, italic) ||
        !coversLanguage(match.get(), language)) {
        return std::nullopt;
    }
    const char* file = patternString(match.get(), FC_FILE);
    if (!file) return std::nullopt;
    InstalledFace found{file, 0};
    // found.index stays 0 when the pattern has no FC_INDEX; a nonzero index selects a face inside
    // a collection file.
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &found.index);
    return found;
}

bool dbFaceFromFontFile(TrueTypeLookup& request) {
    HostFontState* state = dbHostFontState();
    const std::string stem = dbFontFileStem(request.name);
    if (!state || stem.empty()) return false;
    FcConfig* config = dbHostFontConfig(*state);
    if (!config) return false;
    // Lists every installed font on each call; nothing is cached here.
    const auto files = installedFiles(config);
    // Only a file of the same name: one that merely begins with it ("Z003-MediumItalic.otf"
    // for a missing "z.shx") would draw the text in an unrelated face.
    const auto found = std::find_if(files.begin(), files.end(), [&](const auto& file) {
        // Both stems are compared whole, case aside: "Abc.TTF" matches a request for
        // "dir/abc.shx".
        return dbEqualsNoCase(dbFontFileStem(file.first), stem);
    });
    if (found == files.end()) return false;
    request.family = found->second;
    return true;
}

bool dbIsFamilyInstalled(std::string_view family) {
    HostFontState* state = dbHostFontState();
    if (!state || family.empty()) return false;
    FcConfig* config = dbHostFontConfig(*state);
    if (!config) return false;
    const std::string name(family);
    FcPatternPtr pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcObjectSetPtr objects(FcObjectSetBuild(FC_FAMILY, nullptr));
    // FcFontList applies no substitution and returns only fonts whose family matches, so unlike
    // FcFontMatch it yields nothing for an uninstalled family; a null set counts as none.
    FcFontSetPtr fonts(FcFontList(config, pattern.get(), objects.get()));
    return fonts && fonts->nfont > 0;
}

} // namespace tracemill
