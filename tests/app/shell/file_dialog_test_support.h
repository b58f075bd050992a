// Selecting a file in a file dialog's list as a click on it does.
#pragma once

#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QTreeView>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

#include "dialog_test_support.h"

namespace tracemill::test {

// Makes the file the current one of the dialog's list (as a click on it does) once the list
// knows it; the dialog hears of it (OnSelChange) before this returns.
inline void SelectInList(QFileDialog& dialog, const std::string& path) {
    auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(list, nullptr);
    auto* model = qobject_cast<QFileSystemModel*>(list->model());
    ASSERT_NE(model, nullptr);
    const QString file = QString::fromStdString(path);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QModelIndex index = model->index(file);
        return index.isValid() && index.parent() == list->rootIndex();
    }, kWindowWaitMs)) << path;
    // A click gives the view the focus first (the name field takes a selection only then).
    auto* details = dialog.findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    (details && details->isVisible() ? details : static_cast<QAbstractItemView*>(list))->setFocus();
    list->selectionModel()->setCurrentIndex(model->index(file), QItemSelectionModel::ClearAndSelect);
}

} // namespace tracemill::test
