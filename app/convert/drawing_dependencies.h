// The files a drawing needs beside itself: the drawings of its external references (and what
// those need in turn), the font files of its text styles, the files of its images and the plot
// style tables and plot configurations its layouts name. Each name is looked for the way the
// program looks for it when the drawing is shown, so a transmittal package can carry the file
// that is really used.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tracemill {

struct Drawing;

enum class DependencyKind : int {
    Reference = 1,    // the drawing of an external reference
    Font = 2,         // a shape or big font file of a text style (".shx" added to a bare name)
    Image = 3,        // the file of an image definition
    PlotStyle = 4,    // the plot style table of a layout or page setup
    PlotConfig = 5,   // the plot configuration of a layout or page setup
};

struct DrawingDependency {
    std::string name;  // as the drawing names it
    std::string path;  // the file found (absolute), or empty when none is
    DependencyKind kind = DependencyKind::Reference;
    std::string drawing;  // the drawing that names it
    friend bool operator==(const DrawingDependency&, const DrawingDependency&) = default;
};

// The file a dependency stands for: the path found; else the name in the folder of the drawing
// that names it when the name has no folder part, else the name as the drawing gives it.
std::string DependencyFileName(const DrawingDependency& dependency);

// Finds the file a drawing in `drawingFolder` names: a name with a folder part is taken
// relative to the drawing's folder (an absolute one as it is); then the file part of the name
// is looked for in the drawing's folder; then the system context's file finder (the program's
// search folders) is asked for it. The absolute path of the file found, or empty.
std::string ResolveDependencyName(std::string_view name, const std::string& drawingFolder);

// The dependencies of `drawing`, read from `drawingPath`, in the order met, each file once (by
// path, or by kind and name while not found). The drawings of references that are found are
// opened and scanned too, each once, so that a nested reference and its fonts are listed;
// a reference that cannot be read is listed without what it needs.
std::vector<DrawingDependency> ListDrawingDependencies(const Drawing& drawing, const std::string& drawingPath);

} // namespace tracemill
