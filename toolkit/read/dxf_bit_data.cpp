/*
 * Turns the groups of class-based records into DWG-style bit data, and makes classes for record
 * names that the file never declared. Bit data is written on the load state's BitWriter in a fixed
 * order: rdDxfBeginBitData, then rdDxfGroupToBits for each group, then rdDxfEndBitData. A class
 * made for a name is remembered in classesMadeForNames. rdDxfNameMadeClass acts only on those
 * classes.
 */
#include "toolkit/read/dxf_bit_data.h"

#include <algorithm>

#include "toolkit/codec/bit_section.h"
#include "toolkit/core/class_list.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/hex_text.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/dxf_reader.h"

namespace tracemill {

uint16_t rdDxfClassOfUndeclaredName(Drawing& drawing, std::string_view name, bool entity) {
    // Files before R13 get no made class. The name must start with a capital letter and be at most
    // 64 characters long.
    if (drawing.versionIndex < kVersionAC1012 || name.empty() || name.size() > 64 || name[0] < 'A' || name[0] > 'Z')
        return 0;
    const bool recordName = std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
    // The names of the file's own structure are no records.
    constexpr std::string_view kStructure[] = {"SECTION", "ENDSEC", "TABLE", "ENDTAB", "CLASS", "EOF"};
    if (!recordName || std::find(std::begin(kStructure), std::end(kStructure), name) != std::end(kStructure)) return 0;
    const uint16_t number =
        dbAddClass(drawing.classes, name, "", "", 0, entity ? kClassOfEntities : kClassOfObjects, 0);
    // A number of 0 means no class was added, so it is not remembered.
    if (number != 0) dxfState(drawing).classesMadeForNames.push_back(number);
    return number;
}

void rdDxfNameMadeClass(Drawing& drawing, uint16_t number, std::string_view marker) {
    const std::vector<uint16_t>& made = dxfState(drawing).classesMadeForNames;
    // A class the file declared is left as given.
    if (std::find(made.begin(), made.end(), number) == made.end()) return;
    for (ClassEntry& entry : drawing.classes.entries) {
        // Only an empty C++ name is filled, so the first marker given wins.
        if (entry.number == number && entry.className.empty()) entry.className = marker;
    }
}

void rdDxfBeginBitData(DxfLoadState& state) { wrBitSectionBegin(state.bits); }

int rdDxfGroupToBits(DxfLoadState& state, std::vector<ObjectReference>& references) {
    const DxfGroup& group = state.group();
    BitWriter& bits = state.bits;
    const uint16_t code = group.code;
    const DxfBitForm form = dxfBitForm(code);
    // A code with no bit form writes nothing, not even its code.
    if (form == DxfBitForm::None) return 0;
    // The code goes before its value, so each group in the data names its own form. A reference
    // still leaves its code here, while its handle goes to the list.
    wrBitWriteShort(bits, code);
    switch (form) {
    case DxfBitForm::Real: wrBitWriteDouble(bits, group.real); break;
    case DxfBitForm::Short: wrBitWriteShort(bits, uint16_t(group.shortValue)); break;
    case DxfBitForm::Long: wrBitWriteLong(bits, group.longValue); break;
    case DxfBitForm::Text: wrBitWriteText(bits, group.text); break;
    case DxfBitForm::Bytes: {
        // The group's hexadecimal text is stored as raw bytes.
        const std::vector<uint8_t> bytes = dbHexToBytes(group.text);
        wrBitWriteBytes(bits, bytes.data(), bytes.size());
        break;
    }
    case DxfBitForm::Handle: wrBitWriteSoftPointer(bits, group.handle); break;
    case DxfBitForm::Reference: references.push_back({group.handle, dxfObjectIdKind(code)}); break;
    case DxfBitForm::None: break;
    }
    return 1;
}

void rdDxfEndBitData(DxfLoadState& state, OwnedStream& data, uint32_t& bitCount) {
    // A zero code ends the data. dxfBitForm gives no form to code 0, so no group can be mistaken
    // for this end.
    wrBitWriteShort(state.bits, 0);
    uint64_t bitLength = 0;
    std::vector<uint8_t> bytes = wrBitSectionEnd(state.bits, bitLength);
    bitCount = uint32_t(bitLength);
    // When create fails the bytes are dropped, while bitCount is still set.
    if (data.create(4096)) data.get()->bytes = std::move(bytes);
}

} // namespace tracemill
