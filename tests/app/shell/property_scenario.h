// What a user does to a drawing through the property dialogs, as the window tests and the
// tests on the real screen both drive it: a layer switched off and another's colour changed
// on the layer sheet, point style 35, Architectural units and the view turned by 30 degrees;
// and what a save of the drawing then holds.
#pragma once

#include <QComboBox>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/render/drawing_object.h"
#include "app/shell/dialogs/layer_linetype_dialog.h"
#include "app/shell/dialogs/point_style_dialog.h"
#include "app/shell/dialogs/rotate_view_dialog.h"
#include "app/shell/dialogs/select_color_dialog.h"
#include "app/shell/dialogs/units_dialog.h"
#include "app/shell/main_frame.h"
#include "app/shell/property_dialog_rules.h"
#include "app/shell/view_command_rules.h"
#include "window_test_support.h"

namespace tracemill::test {

struct PropertyChanges {
    std::string layerOff;      // the layer switched off
    std::string layerRecolored;  // the layer given colour 1
};

// Runs the four commands on the active drawing window, answering their dialogs.
inline PropertyChanges changeThroughTheDialogs(CMainFrame* frame) {
    PropertyChanges changes;
    EXPECT_EQ(answerModal<CLayerLinetypeDlg>([&] { frame->RunCommand(Command::Layer); },
                                             [&](CLayerLinetypeDlg& sheet) {
        CLayerPage& page = *sheet.LayerPage();
        const std::vector<LayerListRow> rows = page.Rows();
        std::vector<int> candidates;  // layers other than "0" that are on
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].name != "0" && rows[i].on) candidates.push_back(int(i));
        }
        ASSERT_GE(candidates.size(), 2u);
        page.OnCellClicked(candidates[0], CLayerPage::kOn);
        changes.layerOff = rows[size_t(candidates[0])].name;
        EXPECT_EQ(answerModal<SelectColorDialog>([&] { page.OnCellClicked(candidates[1], CLayerPage::kColor); },
                                                 [](SelectColorDialog& colours) {
            colours.SelectColor(1);
            colours.accept();
        }), 1);
        changes.layerRecolored = rows[size_t(candidates[1])].name;
        sheet.accept();
    }), 1);
    EXPECT_EQ(answerModal<PointStyleDialog>([&] { frame->RunCommand(Command::PointStyle); },
                                            [](PointStyleDialog& dialog) {
        QTest::mouseClick(dialog.Cell(PointStyleCellOfMode(35)), Qt::LeftButton);
        dialog.accept();
    }), 1);
    EXPECT_EQ(answerModal<UnitsDialog>([&] { frame->RunCommand(Command::Units); },
                                       [](UnitsDialog& dialog) {
        dialog.FormatRadio(kUnitsArchitectural)->click();
        dialog.accept();
    }), 1);
    EXPECT_EQ(answerModal<RotateViewDialog>([&] { frame->RunCommand(Command::RotateView); },
                                            [](RotateViewDialog& dialog) {
        dialog.AngleField()->setEditText("30");
        dialog.accept();
    }), 1);
    return changes;
}

// Saves the drawing as DXF at `target` and expects the file, read back, to hold the changes.
inline void expectSavedWithTheChanges(CDrawingObject* drawing, const std::string& target,
                                      const PropertyChanges& changes) {
    ASSERT_EQ(drawing->SaveAs(target.c_str(), true, 7, 1, 6, 0, 1, nullptr), 1);
    CDrawingObject saved;
    ASSERT_EQ(saved.Open(target.c_str(), nullptr, false, ""), 0);
    int16_t mode = 0, format = 0, precision = 0;
    double size = 0.0;
    ASSERT_TRUE(saved.GetPointStyle(&mode, &size));
    ASSERT_TRUE(saved.GetLinearUnits(&format, &precision));
    EXPECT_EQ(mode, 35);
    EXPECT_EQ(format, kUnitsArchitectural);
    std::vector<LayerListRow> rows;
    saved.FillLayerList(&rows);
    int found = 0;
    for (const LayerListRow& row : rows) {
        if (row.name == changes.layerOff) {
            EXPECT_FALSE(row.on);
            ++found;
        }
        if (row.name == changes.layerRecolored) {
            EXPECT_EQ(row.colorIndex, 1);
            EXPECT_TRUE(row.on);
            ++found;
        }
    }
    EXPECT_EQ(found, 2);
}

} // namespace tracemill::test
