// The folder tree of the dialogs that ask for a folder to search: the file system's folders
// as the user's file manager shows them (folders only, hidden ones left out, in name order),
// each branch read when it is first opened, with the folder's path when one is selected.
#pragma once

#include <QTreeView>
#include <functional>
#include <string>

class QFileSystemModel;

namespace tracemill {

class FolderTree : public QTreeView {
public:
    explicit FolderTree(QWidget* parent = nullptr);

    // Shows the tree from the root of the file system with `start` (the user's home folder
    // when empty or not a folder) opened and selected.
    void ShowFolders(const std::string& start = {});
    // The path of the selected folder; empty when none is selected.
    std::string SelectedPath() const;
    // Called with the path each time another folder is selected.
    void SetSelectionHandler(std::function<void(const std::string& path)> handler);

    QFileSystemModel& Model() const { return *model_; }

private:
    void OnSelectionChanged();

    QFileSystemModel* model_;
    std::function<void(const std::string&)> selectionHandler_;
};

} // namespace tracemill
