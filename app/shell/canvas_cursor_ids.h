// The numbers of the canvas's cursors (the pictures are in shell_icons).
#pragma once

namespace tracemill {

inline constexpr int kCursorZoomWindow = 134;
inline constexpr int kCursorPickWindow = 139;
inline constexpr int kCursorOrbitVertical = 140;   // over the top or bottom handle
inline constexpr int kCursorOrbitHorizontal = 141; // over the left or right handle
inline constexpr int kCursorOrbitRoll = 142;       // outside the orbit circle
inline constexpr int kCursorOrbitFree = 143;       // inside the orbit circle
inline constexpr int kCursorZoomOut = 144;
inline constexpr int kCursorZoomIn = 145;
inline constexpr int kCursorPan = 146;
inline constexpr int kCursorPanDrag = 147;

} // namespace tracemill
