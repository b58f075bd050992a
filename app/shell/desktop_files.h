// The files that make the program known to the desktop, as installed with it (from
// app/shell/desktop/): its desktop entry and its package of MIME types. The program writes the
// same texts into the user's folders when it makes itself a handler without being installed.
#pragma once

#include <string_view>

namespace tracemill {

// The id of the program's desktop entry, which opens DWG and DXF drawings.
inline constexpr std::string_view kTracemillDesktopId = "tracemill.desktop";
// The file name of the MIME package in a "mime/packages" folder.
inline constexpr std::string_view kTracemillMimePackageName = "tracemill.xml";

// The installed texts.
std::string_view TracemillDesktopEntry();
std::string_view TracemillMimePackage();

} // namespace tracemill
