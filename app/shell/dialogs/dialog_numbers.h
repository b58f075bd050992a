// Numbers of the option dialogs' fields and settings: a field that does not parse counts as a
// given value, a stored size that is no finite number as missing, and a size turned into device
// units is truncated toward zero into the range the export drivers take.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "app/services/registry_key.h"
#include "app/shell/number_text.h"

namespace tracemill {

// The number of the text (the user's separator or '.'), else `otherwise`.
inline double ParseNumberOr(std::string_view text, double otherwise) {
    double value = 0;
    return ParseNumber(text, value) ? value : otherwise;
}

// The DWORD value `name`, else `missing`.
inline uint32_t QueryDwordOr(const CRegistryKey& key, std::string_view name, uint32_t missing) {
    uint32_t value = missing;
    return key.QueryDword(value, name) == kRegSuccess ? value : missing;
}

// The double value `name` when it is a finite number, else `missing`.
inline double QuerySizeOr(const CRegistryKey& key, std::string_view name, double missing) {
    double value = missing;
    return QueryRegDouble(key, name, value) && std::isfinite(value) ? value : missing;
}

// Truncated toward zero; 0 for a negative size or no number, at most the largest int.
inline int32_t TruncatedDeviceSize(double value) {
    if (!(value > 0)) return 0;
    if (value >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return int32_t(value);
}

} // namespace tracemill
