#include "toolkit/read/dxf_bit_data.h"


#include "base/math_constants.h"
#include "toolkit/core/hex_text.h"
#include "toolkit/read/dxf_reader.h"
#include "toolkit/codec/bit_section.h"

namespace tracemill {

Point3 rdDxfReadPoint(DxfLoadState& state, uint16_t baseCode) {
    const DxfGroup& group = state.group();
    Point3 point{group.real, 0.0, 0.0};
    if (rdDxfExpectGroup(state, uint16_t(baseCode + 10))) {
        point.y = group.real;
        if (rdDxfExpectGroup(state, uint16_t(baseCode + 20))) point.z = group.real;
    }
    return point;
}

void rdDxfBeginBitData(DxfLoadState& state) { wrBitSectionBegin(state.bits); }

int rdDxfGroupToBits(DxfLoadState& state, std::vector<ObjectReference>& references, OwnedStream* graphics) {
    DxfGroup& group = state.group();
    BitWriter& bits = state.bits;
    const uint16_t code = group.code;
    if (code == 92 && graphics) return rdDxfReadBinaryChunks(state, *graphics);
    const DxfBitForm form = dxfBitForm(code);
    if (form == DxfBitForm::None) return 0;
    wrBitWriteShort(bits, code);
    switch (form) {
    case DxfBitForm::Point: wrBitWrite3Doubles(bits, rdDxfReadPoint(state, code)); break;
    case DxfBitForm::Real: wrBitWriteDouble(bits, group.real); break;
    case DxfBitForm::Angle: wrBitWriteDouble(bits, group.real * kPi / 180.0); break;
    case DxfBitForm::Short: wrBitWriteShort(bits, uint16_t(group.shortValue)); break;
    case DxfBitForm::Long: wrBitWriteLong(bits, group.longValue); break;
    case DxfBitForm::Text: wrBitWriteText(bits, group.text); break;
    case DxfBitForm::Bytes: {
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
    wrBitWriteShort(state.bits, 0);
    uint64_t bitLength = 0;
    std::vector<uint8_t> bytes = wrBitSectionEnd(state.bits, bitLength);
    bitCount = uint32_t(bitLength);
    if (data.create(4096)) data.get()->bytes = std::move(bytes);
}

} // namespace tracemill
