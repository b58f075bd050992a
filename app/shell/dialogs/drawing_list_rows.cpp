/*
 * Keeps a CBatchFileList and mirrors it in a list box. Each edit (files asked for, a folder's
 * drawings, selected rows removed, clearing) changes the list first. Show then rebuilds every row
 * from its paths and runs the change callback, which the window uses, together with selection
 * changes, to refresh its buttons through EnableButtons.
 */
#include "app/shell/dialogs/drawing_list_rows.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <vector>

#include "app/services/language_texts.h"
#include "app/shell/dialogs/add_folder_dialog.h"
#include "app/shell/ui_services.h"

namespace tracemill {

CDrawingListRows::CDrawingListRows(bool allowRepeats, QListWidget& rows, std::function<void()> changed)
    : files_(allowRepeats), rows_(rows), changed_(std::move(changed)) {}

void CDrawingListRows::AskAndAdd(const std::string& filter, QWidget* parent) {
    const std::vector<std::string> paths =
        CUiServices::Get().AskOpenFileNames(LookupText("BatchQuarvexDlgTitle", "Open AutoCAD file"), filter, parent);
    for (const std::string& path : paths) files_.Add(path);
    Show();
}

void CDrawingListRows::ConnectButtons(QWidget& window, const std::string& filter, QPushButton& addFiles,
                                      QPushButton& addFolder, QPushButton& remove, QPushButton& clear) {
    // filter is copied into the lambda because the caller's string may be gone by the time the
    // button is clicked.
    QObject::connect(&addFiles, &QPushButton::clicked, &window, [this, &window, filter] { AskAndAdd(filter, &window); });
    QObject::connect(&addFolder, &QPushButton::clicked, &window, [this, &window] {
        // Only an accepted add-folder dialog adds anything; cancelling leaves the list as it was.
        CAddFolderDialog dialog(&window);
        if (dialog.exec() == QDialog::Accepted) AddFolder(dialog.Folder(), dialog.IncludeSubFolders(), dialog.TypeMask());
    });
    QObject::connect(&remove, &QPushButton::clicked, &window, [this] { RemoveSelected(); });
    QObject::connect(&clear, &QPushButton::clicked, &window, [this] { Clear(); });
    QObject::connect(&rows_, &QListWidget::itemSelectionChanged, &window, [this] {
        if (changed_) changed_();
    });
}

void CDrawingListRows::AddFolder(const std::string& folder, bool includeSubFolders, int typeMask) {
    // The wait cursor covers only the folder scan, not the rebuilding of the rows.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    files_.AddFolder(folder, includeSubFolders, typeMask);
    QApplication::restoreOverrideCursor();
    Show();
}

void CDrawingListRows::RemoveSelected() {
    // Row numbers serve as list indices because Show writes one row per path in list order; they
    // are collected in ascending order.
    std::vector<size_t> selected;
    for (int row = 0; row < rows_.count(); ++row)
        if (rows_.item(row)->isSelected()) selected.push_back(size_t(row));
    files_.Remove(selected);
    Show();
}

void CDrawingListRows::Clear() {
    files_.Clear();
    Show();
}

void CDrawingListRows::Show() {
    // Every row is rebuilt, so any selection is lost.
    rows_.clear();
    for (const std::string& path : files_.Paths()) rows_.addItem(QString::fromStdString(path));
    if (changed_) changed_();
}

void CDrawingListRows::EnableButtons(QPushButton& remove, QPushButton& clear, QPushButton& run) const {
    // Remove goes by the rows selected in the widget, not by anything in the list.
    remove.setEnabled(CBatchFileList::CanRemove(size_t(rows_.selectedItems().size())));
    clear.setEnabled(files_.CanClear());
    run.setEnabled(files_.CanStart());
}

} // namespace tracemill
