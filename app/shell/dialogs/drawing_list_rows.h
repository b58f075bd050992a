// The drawing list of the batch tools' windows with its list box: the paths the user adds (with
// the program's open dialog, or a folder's drawings under the wait cursor), the selected rows
// removed, the list cleared, each change shown a path a row, and the Remove, Clear and run
// buttons enabled by the list's state.
#pragma once

#include <functional>
#include <string>

#include "app/batch/batch_file_list.h"

class QListWidget;
class QPushButton;
class QWidget;

namespace tracemill {

class CDrawingListRows {
public:
    // `allowRepeats` as for CBatchFileList; `rows` shows the list; `changed` runs after each
    // change has been shown (the window enables its buttons).
    CDrawingListRows(bool allowRepeats, QListWidget& rows, std::function<void()> changed);

    // Asks for drawings with the program's open dialog ("Open AutoCAD file", `filter` in the
    // "text|pattern|...||" form) and appends them.
    void AskAndAdd(const std::string& filter, QWidget* parent);
    // The list's buttons on `window`: Add files asks with `filter`, Add folder runs the
    // add-folder dialog; a change of the selected rows runs `changed` too.
    void ConnectButtons(QWidget& window, const std::string& filter, QPushButton& addFiles, QPushButton& addFolder,
                        QPushButton& remove, QPushButton& clear);
    // Appends the folder's drawings (see CBatchFileList::AddFolder).
    void AddFolder(const std::string& folder, bool includeSubFolders, int typeMask);
    // Removes the entries whose rows are selected.
    void RemoveSelected();
    void Clear();

    const CBatchFileList& Files() const { return files_; }
    // Remove with a selected row; Clear and the run button with any entry.
    void EnableButtons(QPushButton& remove, QPushButton& clear, QPushButton& run) const;

private:
    void Show();

    CBatchFileList files_;
    QListWidget& rows_;
    std::function<void()> changed_;
};

} // namespace tracemill
