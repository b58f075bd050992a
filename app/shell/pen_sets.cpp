// The pen-set store of the application settings.
#include <cstdio>
#include <sstream>

#include "app/image/image_file_io.h"
#include "app/render/pen_width_table.h"
#include "app/shell/app_settings.h"
#include "app/services/registry_key.h"
#include "toolkit/core/name_compare.h"

namespace tracemill {

namespace {

// Each pen set is a subkey of this key, named through penSetKeyName; ListPenSets enumerates those
// subkeys and DeletePenSet removes one.
constexpr std::string_view kPenSetsKey = "PenWidths";
// A string value on kPenSetsKey itself that names the set StoredCurrentPenSet loads.
constexpr std::string_view kCurrentPenSetValue = "CurPenWidthColorSets";

// A set's name as the name of its key: '/' and '\' would split the key path and '%' marks
// an escape, so they, and every byte outside printable ASCII, are written as "%XX". Every
// name comes back unchanged, and names that differ only in the case of their ASCII letters
// still name one key.
std::string penSetKeyName(std::string_view name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string key;
    for (const char c : name) {
        const uint8_t byte = uint8_t(c);
        // For example, "A/B%" becomes "A%2FB%25", and a byte 0xE9 becomes "%E9"; penSetNameOfKey
        // reverses each escape.
        if (byte < 0x20 || byte > 0x7E || c == '%' || c == '/' || c == '\\') {
            key += '%';
            key += kHex[byte >> 4];
            key += kHex[byte & 0x0F];
        } else {
            key += c;
        }
    }
    return key;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Lower-case digits are accepted too, although penSetKeyName writes only upper case.
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A "%" without two hex digits after it (a key edited by hand) stays as it is.
std::string penSetNameOfKey(std::string_view key) {
    std::string name;
    for (size_t i = 0; i < key.size(); ++i) {
        // Both digits must lie before the end: for "A%2F", i is 1 and i + 2 is 3, so "%2F" decodes
        // to '/' and the loop steps past both digits, while in "A%2" the '%' is kept.
        if (key[i] == '%' && i + 2 < key.size() && hexDigit(key[i + 1]) >= 0 && hexDigit(key[i + 2]) >= 0) {
            name += char(hexDigit(key[i + 1]) * 16 + hexDigit(key[i + 2]));
            i += 2;
        } else {
            name += key[i];
        }
    }
    return name;
}

// For example, the set "A/B" lives at "PenWidths/A%2FB".
std::string penSetKeyPath(std::string_view name) { return std::string(kPenSetsKey) + '/' + penSetKeyName(name); }

// Each colour index has one value pair: "W0" to "W255" hold the widths and "C0" to "C255" the
// destinations.
std::string widthValueName(size_t index) { return "W" + std::to_string(index); }
std::string colorValueName(size_t index) { return "C" + std::to_string(index); }

// Stores the entries under the set's name through `key`, without making the set current.
bool storePenSet(CRegistryKey& key, std::string_view name, const PenSetEntries& entries) {
    // Only failing to open or make the key fails the store; the value writes that follow are not
    // checked.
    if (key.Create(penSetKeyPath(name)) != kRegSuccess) return false;
    for (size_t i = 0; i < entries.size(); ++i) {
        SetRegDouble(key, widthValueName(i), entries[i].width);
        // The index is widened through int32_t, so it keeps the bits of the signed value;
        // LoadStoredPenSet reads back only 0 to 255, and anything else leaves the default.
        key.SetDword(uint32_t(int32_t(entries[i].destinationColor)), colorValueName(i));
    }
    return true;
}

} // namespace

// Row i of the pen width table gives entry i: exportWidth becomes the width and mappedColorIndex
// the destination. SetPenTableFromPenSet copies in the reverse direction.
PenSetEntries GetPenTableAsPenSet() {
    const PenWidthTable& table = GetPenWidthTable();
    PenSetEntries entries;
    for (size_t i = 0; i < entries.size(); ++i) entries[i] = PenSetEntry{table[i].exportWidth, table[i].mappedColorIndex};
    return entries;
}

void SetPenTableFromPenSet(const PenSetEntries& entries) {
    PenWidthTable& table = GetPenWidthTable();
    for (size_t i = 0; i < entries.size(); ++i) {
        table[i].exportWidth = entries[i].width;
        table[i].mappedColorIndex = entries[i].destinationColor;
    }
}

void CAppSettings::ListPenSets(std::vector<std::string>& names) const {
    names.clear();
    CRegistryKey key;
    if (key.Open(kPenSetsKey) == kRegSuccess) {
        std::string stored;
        // Subkeys are read by index up to the first failing call, and each stored key name is
        // decoded back to the set's name.
        for (uint32_t i = 0; key.EnumSubKey(i, stored) == kRegSuccess; ++i) names.push_back(penSetNameOfKey(stored));
    }
    // A store with no sets lists "Default" alone, so the list is never empty.
    if (names.empty()) names.emplace_back("Default");
}

bool CAppSettings::LoadStoredPenSet(PenSetEntries& entries, std::string_view name) {
    // Starting from the defaults means that a missing width, or a missing or out-of-range colour,
    // leaves index i with width 0 and its own index as destination. When the key cannot be opened,
    // the caller still gets the full defaults.
    entries = DefaultPenSetEntries();
    CRegistryKey key;
    if (key.Open(penSetKeyPath(name)) != kRegSuccess) return false;
    for (size_t i = 0; i < entries.size(); ++i) {
        double width = 0;
        if (QueryRegDouble(key, widthValueName(i), width)) entries[i].width = width;
        uint32_t color = 0;
        if (key.QueryDword(color, colorValueName(i)) == kRegSuccess && color < 256) entries[i].destinationColor = int16_t(color);
    }
    return true;
}

void CAppSettings::LoadPenSet(PenSetEntries& entries, std::string_view name) const { LoadStoredPenSet(entries, name); }

std::string CAppSettings::StoredCurrentPenSet(PenSetEntries& entries) {
    std::string name;
    CRegistryKey penSets;
    // A missing key, a missing or empty value, or a named set that cannot be opened all fall back
    // to "Default" with the default entries.
    if (penSets.Open(kPenSetsKey) == kRegSuccess &&
        penSets.QueryString(name, kCurrentPenSetValue) == kRegSuccess && !name.empty() &&
        LoadStoredPenSet(entries, name))
        return name;
    entries = DefaultPenSetEntries();
    return "Default";
}

void CAppSettings::SavePenSet(std::string_view name) {
    // The name becomes current even when storing below fails.
    currentPenSet_ = name.empty() ? std::string("Default") : std::string(name);
    // Every change is made before either key closes, so that the file is written once (by
    // the key destroyed first).
    CRegistryKey penSets;
    CRegistryKey penSet;
    if (penSets.Create(kPenSetsKey) != kRegSuccess) return;
    // The current-set value points at the name only once the entries are stored.
    if (storePenSet(penSet, currentPenSet_, GetPenTableAsPenSet()))
        penSets.SetString(currentPenSet_, kCurrentPenSetValue);
}

void DeletePenSet(std::string_view name) {
    CRegistryKey key;
    // The name is escaped as when it was stored, so the subkey deleted is the one penSetKeyPath
    // made.
    if (key.Open(kPenSetsKey) == kRegSuccess) key.DeleteSubKey(penSetKeyName(name));
}

bool CAppSettings::WritePenSetRecord(std::ostream& file) const {
    // The record holds the live pen table, not the stored copy of the current set.
    return WritePenSetFileRecord(file, currentPenSet_, GetPenTableAsPenSet());
}

void CAppSettings::ReadPenSetNames(std::istream& file, std::vector<std::string>& names) const {
    names = ReadPenSetFileNames(file);
}

bool CAppSettings::ReadPenSetRecord(std::string_view name, std::istream& file) {
    const std::optional<PenSetEntries> entries = ReadPenSetFileRecord(file, name);
    if (!entries) return false;
    // On failure, neither the pen table nor the current name changes.
    SetPenTableFromPenSet(*entries);
    currentPenSet_ = name;
    return true;
}

bool CAppSettings::ExportPenSets(const std::string& path, const std::vector<std::string>& names,
                                 std::string_view shownName, const PenSetEntries* shown) const {
    std::ostringstream file;
    WritePenSetFileSignature(file);
    for (const std::string& name : names) {
        PenSetEntries entries;
        // The set named shownName (case ignored) is exported from `shown` instead of the store; a
        // name with no stored set exports the defaults, because LoadPenSet starts from them.
        if (shown && dbEqualsNoCase(name, shownName))
            entries = *shown;
        else
            LoadPenSet(entries, name);
        WritePenSetFileRecord(file, name, entries);
    }
    const std::string bytes = file.str();
    // The file is written in one call, and only when the in-memory stream took every record
    // without failing.
    return file && WriteFileBytes(path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

bool CAppSettings::ImportPenSets(const std::string& path, const std::vector<std::string>& names,
                                 const std::function<PenSetOverwrite(const std::string& name)>& overwrite) {
    const std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(path);
    // An unreadable file is the only false result; names the file lacks are skipped silently.
    if (!bytes) return false;
    std::istringstream file(std::string(bytes->begin(), bytes->end()));
    std::vector<std::string> stored;
    ListPenSets(stored);
    std::optional<PenSetOverwrite> answerForAll;
    bool currentReplaced = false;
    for (const std::string& name : names) {
        bool exists = false;
        for (const std::string& s : stored) exists = exists || dbEqualsNoCase(s, name);
        if (exists) {
            // After YesToAll or NoToAll the callback is not asked again; Yes and YesToAll go on to
            // the import.
            const PenSetOverwrite answer = answerForAll ? *answerForAll : overwrite(name);
            // Cancel stops the remaining names, but sets already imported stay, and the current
            // set is still reloaded below.
            if (answer == PenSetOverwrite::Cancel) break;
            if (answer == PenSetOverwrite::YesToAll || answer == PenSetOverwrite::NoToAll) answerForAll = answer;
            if (answer == PenSetOverwrite::No || answer == PenSetOverwrite::NoToAll) continue;
        }
        // Each read restarts at the file's start, so the names may come in any order; names not
        // yet stored are imported without asking.
        if (const std::optional<PenSetEntries> entries = ReadPenSetFileRecord(file, name)) {
            CRegistryKey key;
            storePenSet(key, name, *entries);
            currentReplaced = currentReplaced || dbEqualsNoCase(name, currentPenSet_);
        }
    }
    // A set imported over the current one goes into the pen table.
    if (currentReplaced) {
        PenSetEntries current;
        // Reading back from the store picks up the entries just imported.
        LoadPenSet(current, currentPenSet_);
        SetPenTableFromPenSet(current);
    }
    return true;
}

} // namespace tracemill
