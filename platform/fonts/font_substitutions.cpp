#include "platform/fonts/font_substitutions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "platform/fonts/face_matching.h"
#include "toolkit/core/name_compare.h"

namespace tracemill {

namespace {

constexpr std::string_view kSans[] = {"Liberation Sans", "Nimbus Sans", "DejaVu Sans"};
constexpr std::string_view kSerif[] = {"Liberation Serif", "Nimbus Roman", "DejaVu Serif"};
constexpr std::string_view kMono[] = {"Liberation Mono", "Nimbus Mono PS", "DejaVu Sans Mono"};
constexpr std::string_view kNarrow[] = {"Liberation Sans Narrow", "Nimbus Sans Narrow", "DejaVu Sans"};
constexpr std::string_view kSymbol[] = {"Standard Symbols PS", "DejaVu Sans"};
constexpr std::string_view kJapaneseGothic[] = {"Noto Sans CJK JP", "IPAGothic", "VL Gothic"};
constexpr std::string_view kJapaneseMincho[] = {"Noto Serif CJK JP", "IPAMincho"};
constexpr std::string_view kSimplifiedChinese[] = {"Noto Sans CJK SC", "WenQuanYi Zen Hei", "AR PL UMing CN"};
constexpr std::string_view kTraditionalChinese[] = {"Noto Sans CJK TC", "AR PL UMing TW"};
constexpr std::string_view kKorean[] = {"Noto Sans CJK KR", "NanumGothic", "UnDotum"};

// Face names are compared case aside and each appears once, so the first matching row is the only
// one.
constexpr FontSubstitution kSubstitutions[] = {
    {"Arial", kSans},
    {"Helvetica", kSans},
    {"Tahoma", kSans},
    {"Verdana", kSans},
    {"Segoe UI", kSans},
    {"Calibri", kSans},
    {"Microsoft Sans Serif", kSans},
    {"MS Sans Serif", kSans},
    {"Arial Narrow", kNarrow},
    {"Times New Roman", kSerif},
    {"Times", kSerif},
    {"Georgia", kSerif},
    {"Cambria", kSerif},
    {"Courier New", kMono},
    {"Courier", kMono},
    {"Consolas", kMono},
    {"Lucida Console", kMono},
    {"Symbol", kSymbol},
    {"MS Gothic", kJapaneseGothic},
    {"MS PGothic", kJapaneseGothic},
    {"MS UI Gothic", kJapaneseGothic},
    {"MS Mincho", kJapaneseMincho},
    {"MS PMincho", kJapaneseMincho},
    {"SimSun", kSimplifiedChinese},
    {"SimHei", kSimplifiedChinese},
    {"NSimSun", kSimplifiedChinese},
    {"MingLiU", kTraditionalChinese},
    {"PMingLiU", kTraditionalChinese},
    {"Gulim", kKorean},
    {"Batang", kKorean},
    {"Dotum", kKorean},
    {"Malgun Gothic", kKorean},
};

// Stems are matched whole, case aside, against the request's file name without folder and
// extension; style flags left out default to false, the regular style.
constexpr KnownFontFile kKnownFiles[] = {
    {"arial", "Arial"},
    {"arialbd", "Arial", true},
    {"ariali", "Arial", false, true},
    {"arialbi", "Arial", true, true},
    {"helvetica", "Helvetica"},
    {"tahoma", "Tahoma"},
    {"tahomabd", "Tahoma", true},
    {"verdana", "Verdana"},
    {"verdanab", "Verdana", true},
    {"verdanai", "Verdana", false, true},
    {"verdanaz", "Verdana", true, true},
    {"segoeui", "Segoe UI"},
    {"segoeuib", "Segoe UI", true},
    {"segoeuii", "Segoe UI", false, true},
    {"segoeuiz", "Segoe UI", true, true},
    {"calibri", "Calibri"},
    {"calibrib", "Calibri", true},
    {"calibrii", "Calibri", false, true},
    {"calibriz", "Calibri", true, true},
    {"micross", "Microsoft Sans Serif"},
    {"sserife", "MS Sans Serif"},
    {"arialn", "Arial Narrow"},
    {"arialnb", "Arial Narrow", true},
    {"arialni", "Arial Narrow", false, true},
    {"arialnbi", "Arial Narrow", true, true},
    {"times", "Times New Roman"},
    {"timesbd", "Times New Roman", true},
    {"timesi", "Times New Roman", false, true},
    {"timesbi", "Times New Roman", true, true},
    {"georgia", "Georgia"},
    {"georgiab", "Georgia", true},
    {"georgiai", "Georgia", false, true},
    {"georgiaz", "Georgia", true, true},
    {"cambria", "Cambria"},
    {"cambriab", "Cambria", true},
    {"cambriai", "Cambria", false, true},
    {"cambriaz", "Cambria", true, true},
    {"cour", "Courier New"},
    {"courbd", "Courier New", true},
    {"couri", "Courier New", false, true},
    {"courbi", "Courier New", true, true},
    {"coure", "Courier"},
    {"consola", "Consolas"},
    {"consolab", "Consolas", true},
    {"consolai", "Consolas", false, true},
    {"consolaz", "Consolas", true, true},
    {"lucon", "Lucida Console"},
    {"symbol", "Symbol"},
    {"msgothic", "MS Gothic"},
    {"msmincho", "MS Mincho"},
    {"simsun", "SimSun"},
    {"simhei", "SimHei"},
    {"mingliu", "MingLiU"},
    {"gulim", "Gulim"},
    {"batang", "Batang"},
    {"malgun", "Malgun Gothic"},
    {"malgunbd", "Malgun Gothic", true},
};

// Words of names, lower case, that say the kind of face.
constexpr std::string_view kMonoWords[] = {"mono", "courier", "consol", "typewriter", "code", "fixed", "lucon",
                                           "console"};
// Serif words are consulted only for names without "sans", so "Foo Sans Serif" comes out sans
// despite holding "serif".
constexpr std::string_view kSerifWords[] = {"serif", "times", "roman", "georgia", "garamond", "cambria", "palatino",
                                            "bodoni", "schoolbook", "baskerville", "caslon", "minion",
                                            "bookman", "bookantiqua", "didot", "cheltenham", "rockwell"};
// Words match as substrings of the joined letters, so a word can also hit inside a longer word of
// the name.
constexpr std::string_view kSansWords[] = {"sans", "arial", "helvetica", "gothic", "grotesk", "grotesque",
                                           "verdana", "tahoma", "segoe", "calibri", "frutiger", "univers",
                                           "futura", "franklin", "trebuchet", "myriad", "roboto", "lato",
                                           "swiss", "isocp", "isoct"};

bool holdsWord(const std::string& lower, std::span<const std::string_view> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    // Bytes pass through unsigned char because std::tolower is undefined for negative char values,
    // which bytes above 0x7F are where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

// The letters and digits of a name in lower case: "Book Antiqua" and "BookAntiqua-Bold" alike.
std::string nameLetters(std::string_view text) {
    std::string letters;
    // Spaces, hyphens, dots and (in the default C locale) bytes above 0x7F are dropped, so "Foo
    // Sans-Bold.ttf" gives "foosansboldttf".
    for (unsigned char c : text)
        if (std::isalnum(c)) letters += char(std::tolower(c));
    return letters;
}

// Whether a request's file is a TrueType or OpenType font or collection (a missing shape font is not asked
// for a face of its kind: its text draws in the stroke font).
bool namesOutlineFontFile(std::string_view name) {
    // The extension starts at the last dot and is compared in lower case: "x.TTC" counts, while
    // "r.shx" and a name without a dot do not.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string extension = lowerCase(name.substr(dot));
    return extension == ".ttf" || extension == ".ttc" || extension == ".otf" || extension == ".otc";
}

} // namespace

FaceKind dbFaceKindOfName(std::string_view name) {
    const std::string lower = nameLetters(name);
    // Mono is tested first, so "Foo Sans Mono" is mono even though it also holds "sans".
    if (holdsWord(lower, kMonoWords)) return FaceKind::kMono;
    if (lower.find("sans") == std::string::npos && holdsWord(lower, kSerifWords)) return FaceKind::kSerif;
    if (holdsWord(lower, kSansWords)) return FaceKind::kSans;
    return FaceKind::kUnknown;
}

bool dbStandInOfFaceKind(TrueTypeLookup& request) {
    // With no face and no outline font file, such as a missing shape font, nothing is chosen.
    if (request.family.empty() && !namesOutlineFontFile(request.name)) return false;
    // A face of the table has the stand-ins of its row (a CJK face none of whose stand-ins is
    // installed is no Latin face of its kind).
    for (const FontSubstitution& row : kSubstitutions)
        if (dbEqualsNoCase(row.face, request.family)) return false;
    const std::string stem = dbFontFileStem(request.name);
    // The face name decides when it says a kind; the file stem is asked only otherwise, and an
    // empty face name always says none.
    FaceKind kind = dbFaceKindOfName(request.family);
    if (kind == FaceKind::kUnknown) kind = dbFaceKindOfName(stem);
    if (kind == FaceKind::kUnknown) return false;
    // Only the sans, serif and mono lists are used here; kind is kSans whenever neither of the
    // first two tests holds.
    const std::span<const std::string_view> standIns = kind == FaceKind::kMono    ? std::span(kMono)
                                                       : kind == FaceKind::kSerif ? std::span(kSerif)
                                                                                  : std::span(kSans);
    // Each candidate costs one fontconfig listing; when none is installed the request is left
    // untouched.
    const auto installed = std::find_if(standIns.begin(), standIns.end(), dbIsFamilyInstalled);
    if (installed == standIns.end()) return false;
    // Style words are read only when the request has no parameters, so explicit parameters win.
    // Example: empty face, file "QuuxSans-BoldOblique.otf": the letters "quuxsansboldoblique" give
    // sans, and "bold" and "oblique" set kBold | kItalic.
    if (request.params == TrueTypeLookup::kNoParameters) {
        const std::string lower = nameLetters(request.family + " " + stem);
        const bool bold = lower.find("bold") != std::string::npos;
        const bool italic = lower.find("italic") != std::string::npos || lower.find("oblique") != std::string::npos;
        if (bold || italic) request.params = (bold ? TrueTypeLookup::kBold : 0) | (italic ? TrueTypeLookup::kItalic : 0);
    }
    // The face name is replaced only after its words were read for the style.
    request.family = *installed;
    return true;
}

// The tables have static storage, so the returned spans stay valid for the program's life.
std::span<const FontSubstitution> dbFontSubstitutions() { return kSubstitutions; }

std::span<const KnownFontFile> dbKnownFontFiles() { return kKnownFiles; }

bool dbFaceOfKnownFontFile(TrueTypeLookup& request) {
    // A request that already names a face keeps it; only a bare file name is looked up.
    if (!request.family.empty()) return false;
    const std::string stem = dbFontFileStem(request.name);
    for (const KnownFontFile& known : kKnownFiles) {
        if (!dbEqualsNoCase(known.file, stem)) continue;
        request.family = known.face;
        // A row marked bold sets kBold for a request without parameters; a regular row leaves
        // kNoParameters as it is, and existing parameters are never overwritten.
        if (request.params == TrueTypeLookup::kNoParameters && (known.bold || known.italic))
            request.params = (known.bold ? TrueTypeLookup::kBold : 0) | (known.italic ? TrueTypeLookup::kItalic : 0);
        return true;
    }
    return false;
}

bool dbSearchAltFontNames(TrueTypeLookup& request) {
    for (const FontSubstitution& row : kSubstitutions) {
        if (!dbEqualsNoCase(row.face, request.family)) continue;
        for (std::string_view standIn : row.standIns) {
            if (dbIsFamilyInstalled(standIn)) {
                request.family = standIn;
                return true;
            }
        }
        return false;
    }
    return false;
}

} // namespace tracemill
