// The record dump's text of one value: integers in decimal, doubles in the shortest form that
// reads back exactly, handles in hexadecimal, points "(x,y,z)", strings quoted with their odd
// bytes escaped, streams "-" or "#" and their bytes in hexadecimal, lists "[a,b]". The dump
// and the DXF descriptions (which hand it their fields' values) share these.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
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

} // namespace tracemill
