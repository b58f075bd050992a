// What a dialog's DoModal returns: the button that ended it.
#pragma once

namespace tracemill {

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

} // namespace tracemill
