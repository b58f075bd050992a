// The record dump's text of one value: integers in decimal, doubles in the shortest form that
// reads back exactly, handles in hexadecimal, points "(x,y,z)", strings quoted with their odd
// bytes escaped, streams "-" or "#" and their bytes in hexadecimal, lists "[a,b]". The dump
// and the DXF descriptions (which hand it their fields' values) share these.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "toolkit/core/handle.h"
#include "toolkit/core/owned_stream.h"
#include "toolkit/core/point.h"

namespace tracemill {

void dbAppendDumpValue(std::string& out, int64_t value);
void dbAppendDumpValue(std::string& out, uint64_t value);
void dbAppendDumpValue(std::string& out, double value);
void dbAppendDumpValue(std::string& out, Handle value);
void dbAppendDumpValue(std::string& out, const Point2& value);
void dbAppendDumpValue(std::string& out, const Point3& value);
void dbAppendDumpValue(std::string& out, const std::string& value);
void dbAppendDumpValue(std::string& out, const OwnedStream& value);

template <std::integral T>
void dbAppendDumpValue(std::string& out, T value) {
    if constexpr (std::is_signed_v<T>) {
        dbAppendDumpValue(out, int64_t(value));
    } else {
        dbAppendDumpValue(out, uint64_t(value));
    }
}

// "[a,b]": each value as `append(out, value)` writes it.
template <class Values, class Append>
void dbAppendDumpList(std::string& out, const Values& values, Append&& append) {
    out += '[';
    bool first = true;
    for (const auto& value : values) {
        if (!first) out += ',';
        first = false;
        append(out, value);
    }
    out += ']';
}

template <class T, class A>
    requires requires(std::string& out, const T& value) { dbAppendDumpValue(out, value); }
void dbAppendDumpValue(std::string& out, const std::vector<T, A>& values) {
    dbAppendDumpList(out, values, [](std::string& text, const T& value) { dbAppendDumpValue(text, value); });
}
template <class T, size_t N>
    requires requires(std::string& out, const T& value) { dbAppendDumpValue(out, value); }
void dbAppendDumpValue(std::string& out, const std::array<T, N>& values) {
    dbAppendDumpList(out, values, [](std::string& text, const T& value) { dbAppendDumpValue(text, value); });
}

// The fields of one record as the dump writes them: each member's name (its path in the record,
// "centre", "plotOrigin.x", "corners[2]"), address and value, written in the order the record
// declares its members (their addresses). Two fields of one member are written once; a member
// given axis by axis ("plotOrigin.x", "plotOrigin.y") as one point, an array given element by
// element ("corners[0]" ...) as one list, and the members of a nested record
// ("settings.paperWidth") as the record's own. A member added whole (`wholeSize`) is written
// whole, in place of the fields inside it; a field of no name is written as its text alone.
// A record whose members do not all lie in it (an entity's header, whose rarely set members
// live in a block of their own) has its fields written in the order they are added instead,
// each name once.
enum class DumpOrder : uint8_t { ByAddress, AsAdded };
class DumpFields {
public:
    explicit DumpFields(DumpOrder order = DumpOrder::ByAddress) : order_(order) {}

    // The text of a new field, for the caller to fill.
    std::string& add(std::string_view name, const void* address, size_t wholeSize = 0);

    // The fields of the members, named by the paths of `statements` (their source text,
    // "r.width, r.hasWidth": the first `r.` path of each comma-separated part).
    template <class... Members>
    DumpFields& view(std::string_view statements, const Members&... members) {
        (dbAppendDumpValue(add(nextPath(statements), &members), members), ...);
        return *this;
    }

    // Appends the fields, "name=value" separated by spaces (and one before the first when
    // `leadingSpace`); false when there is none.
    bool write(std::string& out, bool leadingSpace);

private:
    // The member path of the first statement, which it takes off `statements`.
    static std::string_view nextPath(std::string_view& statements);

    struct Item {
        const char* address;
        std::string_view name;
        std::string text;
        size_t wholeSize = 0;
    };
    std::vector<Item> items_;
    DumpOrder order_;
};

} // namespace tracemill
