// The pen-set dialog worked as a user works it: rows selected, a width typed.
#pragma once

#include <QApplication>
#include <QTest>
#include <QTreeWidget>
#include <initializer_list>

#include "app/shell/dialogs/pen_width_dialog.h"
#include "app/shell/widgets/color_edit.h"

namespace tracemill::test {

inline void selectRows(CPenWidthDialog& dialog, std::initializer_list<int> rows) {
    dialog.List().clearSelection();
    for (int row : rows) dialog.List().topLevelItem(row)->setSelected(true);
}

// Types the width into the field and moves the focus on, as a user would.
inline void typeWidth(CPenWidthDialog& dialog, const char* text) {
    // The focus moves (and the field hears that it lost it) only in the active window.
    dialog.activateWindow();
    QApplication::processEvents();
    dialog.WidthEdit().setFocus();
    dialog.WidthEdit().selectAll();
    QTest::keyClick(&dialog.WidthEdit(), Qt::Key_Backspace);
    QTest::keyClicks(&dialog.WidthEdit(), text);
    dialog.List().setFocus();
}

} // namespace tracemill::test
