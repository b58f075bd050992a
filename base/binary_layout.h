// Field layouts of the raster file formats. A layout is one table of
// a structure's members in file order; readers decode and writers encode through the same
// table, so a format's header is defined once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "base/byte_order.h"


namespace tracemill {

namespace layout_detail {

// Integers are stored least significant byte first in exactly sizeof(T) bytes, through the
// unsigned type of the same width, so a signed value keeps its bit pattern: an int32_t of -1 is
// written as FF FF FF FF and read back as -1.
template <class T> struct FieldTraits {
    static_assert(std::is_integral_v<T>, "layout fields are integers or byte arrays");
    static constexpr size_t kSize = sizeof(T);
    static void decode(const uint8_t* p, T& value) {
        std::make_unsigned_t<T> u = 0;
        // Example: bytes 0E 00 00 00 read into a uint32_t give 14.
        for (size_t i = 0; i < sizeof(T); ++i) u |= std::make_unsigned_t<T>(p[i]) << (8 * i);
        value = T(u);
    }
    static void encode(uint8_t* p, T value) {
        auto u = std::make_unsigned_t<T>(value);
        for (size_t i = 0; i < sizeof(T); ++i) p[i] = uint8_t(u >> (8 * i));
    }
};

// Byte arrays are copied as they stand, with no byte order applied.
template <size_t N> struct FieldTraits<std::array<uint8_t, N>> {
    static constexpr size_t kSize = N;
    static void decode(const uint8_t* p, std::array<uint8_t, N>& value) {
        for (size_t i = 0; i < N; ++i) value[i] = p[i];
    }
    static void encode(uint8_t* p, const std::array<uint8_t, N>& value) {
        for (size_t i = 0; i < N; ++i) p[i] = value[i];
    }
};

template <class M> struct MemberTraits;
// Splits a pointer to member into the structure it belongs to and the member's type, which picks
// the FieldTraits used for it.
template <class S, class T> struct MemberTraits<T S::*> {
    using Struct = S;
    using Type = T;
};

template <auto Member> constexpr size_t fieldSize() {
    return FieldTraits<typename MemberTraits<decltype(Member)>::Type>::kSize;
}

} // namespace layout_detail

// A little-endian layout: the members in file order, each integer stored in its own width.
template <auto First, auto... Rest> struct LittleEndianLayout {
    using Struct = typename layout_detail::MemberTraits<decltype(First)>::Struct;
    // The sum of the field widths, with + 0 covering an empty Rest: the file header gives
    // 2+4+2+2+4 = 14.
    static constexpr size_t kSize = layout_detail::fieldSize<First>() + (layout_detail::fieldSize<Rest>() + ... + 0);
    using Bytes = std::array<uint8_t, kSize>;

    static Struct decode(const Bytes& bytes) { return decode(bytes.data()); }
    // Reads kSize bytes from `bytes` with no bounds check, so the caller must supply at least that
    // many.
    static Struct decode(const uint8_t* bytes) {
        Struct s{};
        // The comma fold runs the members strictly left to right, so each one reads at the offset
        // its predecessors left.
        size_t offset = 0;
        (decodeOne<First>(bytes, offset, s), ..., decodeOne<Rest>(bytes, offset, s));
        return s;
    }
    static Bytes encode(const Struct& s) {
        // Zeroed first, though every byte is then written, since the widths sum to kSize.
        Bytes bytes{};
        size_t offset = 0;
        (encodeOne<First>(bytes.data(), offset, s), ..., encodeOne<Rest>(bytes.data(), offset, s));
        return bytes;
    }

private:
    template <auto Member> static void decodeOne(const uint8_t* bytes, size_t& offset, Struct& s) {
        using T = typename layout_detail::MemberTraits<decltype(Member)>::Type;
        layout_detail::FieldTraits<T>::decode(bytes + offset, s.*Member);
        // Advancing by the field's own width keeps the layout packed, with no alignment padding
        // between members.
        offset += layout_detail::FieldTraits<T>::kSize;
    }
    template <auto Member> static void encodeOne(uint8_t* bytes, size_t& offset, const Struct& s) {
        using T = typename layout_detail::MemberTraits<decltype(Member)>::Type;
        layout_detail::FieldTraits<T>::encode(bytes + offset, s.*Member);
        offset += layout_detail::FieldTraits<T>::kSize;
    }
};

} // namespace tracemill
