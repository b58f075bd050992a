/*
 * Looks up the MIME type of a file extension in two sources: the "globs2" files of the shared MIME
 * database, reopened and read line by line on each call, and a package's XML text read with a
 * streaming reader. typeInGlobs picks the heaviest matching glob of one file, and
 * MimeTypeOfExtension tries the folders in order until one gives a type.
 */
#include "app/shell/mime_database.h"

#include <QString>
#include <QXmlStreamReader>
#include <charconv>
#include <fstream>

namespace tracemill {
namespace {

// QString case folding, so globs with non-ASCII letters also match in any case.
bool equalNoCaseUnicode(std::string_view a, std::string_view b) {
    return QString::fromUtf8(a.data(), qsizetype(a.size()))
               .compare(QString::fromUtf8(b.data(), qsizetype(b.size())), Qt::CaseInsensitive) == 0;
}

// The type of the glob in one "globs2" file ("weight:type:glob[:flags]" lines); empty when
// the file has none.
std::string typeInGlobs(const std::string& path, std::string_view glob) {
    // A file that cannot be opened yields no lines and so an empty type.
    std::ifstream file(path);
    std::string line;
    std::string best;
    int bestWeight = -1;
    while (std::getline(file, line)) {
        if (line.empty() || line.front() == '#') continue;
        const size_t first = line.find(':');
        const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        // Lines with fewer than two ':' are skipped; without a third, the pattern runs to the
        // line's end because substr clamps its length.
        if (second == std::string::npos) continue;
        const size_t third = line.find(':', second + 1);
        const std::string_view pattern = std::string_view(line).substr(second + 1, third - second - 1);
        const std::string_view flags = third == std::string::npos ? "" : std::string_view(line).substr(third + 1);
        const bool caseSensitive = flags.find("cs") != std::string_view::npos;
        if (caseSensitive ? pattern != glob : !equalNoCaseUnicode(pattern, glob)) continue;
        int weight = 0;
        // A weight that does not parse stays 0, which still beats the start of -1. With
        // "50:image/x-a:*.dwg" and "80:image/vnd.dwg:*.dwg" the second wins; on equal weights the
        // earlier line stays.
        std::from_chars(line.data(), line.data() + first, weight);
        if (weight > bestWeight) {
            bestWeight = weight;
            best = line.substr(first + 1, second - first - 1);
        }
    }
    return best;
}

} // namespace

std::string MimeTypeOfExtension(const XdgFolders& folders, std::string_view extension) {
    if (extension.empty()) return {};
    const std::string glob = "*." + std::string(extension);
    std::string type = typeInGlobs(folders.dataHome + "/mime/globs2", glob);
    for (size_t i = 0; type.empty() && i < folders.dataDirs.size(); ++i)
        type = typeInGlobs(folders.dataDirs[i] + "/mime/globs2", glob);
    return type;
}

std::string PackageMimeTypeOfExtension(std::string_view packageXml, std::string_view extension) {
    const QString glob = QStringLiteral("*.") + QString::fromUtf8(extension.data(), qsizetype(extension.size()));
    QXmlStreamReader reader(QByteArray(packageXml.data(), qsizetype(packageXml.size())));
    QString type;
    while (!reader.atEnd()) {
        // The latest <mime-type> start's type is remembered, so a matching <glob> returns the type
        // it sits in; reading ends at the document's end or at a parse error, giving empty.
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
        if (reader.name() == QLatin1String("mime-type")) {
            type = reader.attributes().value(QLatin1String("type")).toString();
        } else if (reader.name() == QLatin1String("glob") &&
                   reader.attributes().value(QLatin1String("pattern")).compare(glob, Qt::CaseInsensitive) == 0) {
            return type.toStdString();
        }
    }
    return {};
}

} // namespace tracemill
