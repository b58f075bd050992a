#include "app/shell/widgets/folder_tree.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>

namespace tracemill {

FolderTree::FolderTree(QWidget* parent) : QTreeView(parent), model_(new QFileSystemModel(this)) {
    // Folders only; hidden ones stay hidden, as in the file manager. The model reads a folder
    // when its branch is first opened (or selected), never before.
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setReadOnly(true);
    setModel(model_);
    for (int column = 1; column < model_->columnCount(); ++column) hideColumn(column);
    header()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    model_->sort(0, Qt::AscendingOrder);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { OnSelectionChanged(); });
    // Folders read later move the selected one: it is kept in sight as they come.
    connect(model_, &QFileSystemModel::directoryLoaded, this, [this] {
        if (currentIndex().isValid()) scrollTo(currentIndex());
    });
}

void FolderTree::ShowFolders(const std::string& start) {
    QString folder = QString::fromStdString(start);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    folder = QDir(folder).absolutePath();
    model_->setRootPath(QDir::rootPath());
    collapseAll();
    const QModelIndex index = model_->index(folder);
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) expand(parent);
    expand(index);
    setCurrentIndex(index);
    scrollTo(index);
}

std::string FolderTree::SelectedPath() const {
    const QModelIndex index = currentIndex();
    if (!index.isValid() || !model_->isDir(index)) return {};
    return model_->filePath(index).toStdString();
}

void FolderTree::SetSelectionHandler(std::function<void(const std::string& path)> handler) {
    selectionHandler_ = std::move(handler);
}

void FolderTree::OnSelectionChanged() {
    const QModelIndex index = currentIndex();
    if (!index.isValid()) return;
    // A selected folder's branch is read at once, so its sub-folders are there when it opens.
    if (model_->canFetchMore(index)) model_->fetchMore(index);
    const std::string path = SelectedPath();
    if (!path.empty() && selectionHandler_) selectionHandler_(path);
}

} // namespace tracemill
