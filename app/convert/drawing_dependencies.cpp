/*
 * Lists the files a drawing needs by walking its blocks, styles and objects, and follows each
 * external reference it can resolve into that reference's own drawing. DependencyScan holds the
 * state shared across the recursion: the list so far, the top drawing's path, the drawing being
 * scanned (stamped on each entry) and the set of drawings already opened. Each name is resolved
 * through ResolveDependencyName against the folder of the drawing that names it, and paths are
 * made absolute and normal, so a file reached by two spellings is listed and opened once.
 */
#include "app/convert/drawing_dependencies.h"

#include <filesystem>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "app/convert/conversion_library.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/file_name_resolver.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/object_record.h"
#include "toolkit/core/system_context.h"

namespace tracemill {
namespace {

// References nested deeper than this are not followed (a chain this long is a damaged file).
constexpr int kMaxReferenceDepth = 16;

// Two spellings of one file compare equal in the list and the visited set; a path that cannot be
// made absolute is returned unchanged.
std::string absoluteNormal(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

// A trailing slash is kept so a name can be appended: "/p/a.dwg" gives "/p/", and a bare "a.dwg"
// gives "./".
std::string folderOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string("./") : parent.string() + "/";
}

// A font name as it is asked for: ".shx" appended when the file part has no extension.
std::string fontFileName(std::string_view name) {
    // For example "txt" becomes "txt.shx", while "romans.shx" is left as it is.
    std::string file(name);
    if (dbFilePart(name).find('.') == std::string_view::npos) file += ".shx";
    return file;
}

// A plot configuration is a file only when its name has an extension: "None", "none_device"
// and the names of the system's printers name none.
bool namesConfigFile(std::string_view name) {
    return dbFilePart(name).find('.') != std::string_view::npos;
}

class DependencyScan {
public:
    std::vector<DrawingDependency> list;

    void scan(const Drawing& drawing, const std::string& drawingPath, int depth) {
        drawing_ = absoluteNormal(drawingPath);
        const std::string folder = folderOf(absoluteNormal(drawingPath));
        // Only the outermost call sets root_, so add can refuse a nested reference that points
        // back at the top drawing.
        if (depth == 0) root_ = absoluteNormal(drawingPath);
        visitedDrawings_.insert(absoluteNormal(drawingPath));
        // References are followed only after this drawing's fonts, images and plot files are
        // listed, so those come before anything a nested drawing needs.
        std::vector<std::string> references;
        for (const BlockNode& block : drawing.blocks) {
            const BlockRecord& record = block.record;
            if (record.deleted || !(record.flags & kBlockExternalReference) || record.xrefPath.empty()) continue;
            const std::string path = add(record.xrefPath, DependencyKind::Reference, folder);
            if (!path.empty()) references.push_back(path);
        }
        for (const auto& style : drawing.styles) {
            const StyleRecord& record = style.record;
            if (record.deleted) continue;
            if (!record.fontFile.empty()) add(fontFileName(record.fontFile), DependencyKind::Font, folder);
            if (!record.bigFontFile.empty()) add(fontFileName(record.bigFontFile), DependencyKind::Font, folder);
        }
        for (const ObjectNode& object : drawing.objects) {
            const ObjectRecord& record = object.record;
            if (const ImageDefBody* image = record.body.getIf<ImageDefBody>()) {
                if (!image->fileName.empty()) add(image->fileName, DependencyKind::Image, folder);
            } else if (const LayoutBody* layout = record.body.getIf<LayoutBody>()) {
                addPlotSettings(layout->settings, folder);
            } else if (const PlotSettingsBody* settings = record.body.getIf<PlotSettingsBody>()) {
                addPlotSettings(settings->settings, folder);
            }
        }
        // At the depth limit this drawing's own dependencies are still listed, but its references
        // are not opened.
        if (depth >= kMaxReferenceDepth) return;
        for (const std::string& path : references) {
            // A cycle, or a drawing reached through two references, is opened only once.
            if (visitedDrawings_.count(path)) continue;
            visitedDrawings_.insert(path);
            SourceRefusal refusal;
            Drawing* nested = LoadSourceDrawing(path.c_str(), refusal);
            // A reference that fails to load stays listed, just without its own dependencies; the
            // refusal is not kept.
            if (!nested) continue;
            scan(*nested, path, depth + 1);
            dbFreeDrawing(nested);
            drawing_ = absoluteNormal(drawingPath);
        }
    }

private:
    // Adds the dependency unless it is listed; the path found, or empty.
    std::string add(const std::string& name, DependencyKind kind, const std::string& folder) {
        DrawingDependency dependency{name, ResolveDependencyName(name, folder), kind, drawing_};
        // A reference resolving to the top drawing is neither listed nor returned, so it is never
        // opened again.
        if (kind == DependencyKind::Reference && dependency.path == root_) return {};  // a loop back
        for (const DrawingDependency& listed : list) {
            // A found file matches by path alone, whatever kind or name another drawing gave it;
            // an unfound one matches by kind and name ignoring case, so "TXT.shx" and "txt.shx"
            // give one entry.
            if (dependency.path.empty() ? (listed.path.empty() && listed.kind == kind &&
                                           dbEqualsNoCase(listed.name, name))
                                        : listed.path == dependency.path)
                return dependency.path;
        }
        list.push_back(dependency);
        return dependency.path;
    }

    void addPlotSettings(const PlotSettings& settings, const std::string& folder) {
        if (!settings.styleSheet.empty()) add(settings.styleSheet, DependencyKind::PlotStyle, folder);
        if (namesConfigFile(settings.plotConfigName)) add(settings.plotConfigName, DependencyKind::PlotConfig, folder);
    }

    std::string root_;
    std::string drawing_;  // being scanned
    std::set<std::string> visitedDrawings_;
};

} // namespace

std::string DependencyFileName(const DrawingDependency& dependency) {
    if (!dependency.path.empty()) return dependency.path;
    // A bare name such as "a.shx" named by "/p/d.dwg" gives "/p/a.shx".
    if (dependency.name.find_first_of("\\/") != std::string::npos || dbHasDrivePrefix(dependency.name))
        return dependency.name;
    return folderOf(dependency.drawing) + dependency.name;
}

std::string ResolveDependencyName(std::string_view name, const std::string& drawingFolder) {
    if (name.empty()) return {};
    if (std::optional<std::string> found = dbResolveFileNameFrom(name, drawingFolder))
        return absoluteNormal(*found);
    // Only the file part goes to the finder, so "old/fonts/a.shx" is searched as "a.shx".
    const std::string file(dbFilePart(name));
    if (file.empty()) return {};
    if (!gSystemContext || !gSystemContext->fileFinder) return {};
    std::string path;
    if (!gSystemContext->fileFinder(file.c_str(), path, nullptr)) return {};
    std::error_code error;
    // A finder answer that is not an existing regular file, such as a folder, counts as not found.
    if (!std::filesystem::is_regular_file(path, error)) return {};
    return absoluteNormal(path);
}

std::vector<DrawingDependency> ListDrawingDependencies(const Drawing& drawing, const std::string& drawingPath) {
    DependencyScan scan;
    scan.scan(drawing, drawingPath, 0);
    return std::move(scan.list);
}

} // namespace tracemill
