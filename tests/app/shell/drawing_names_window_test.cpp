// Names kept in a drawing's code page (layouts, layers, linetypes) shown as their characters:
// the layout tabs and the layer dialog of a drawing of a double-byte code page, and a name
// typed in the dialog written back in that code page.
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/render/drawing_object.h"
#include "app/shell/dialogs/layer_linetype_dialog.h"
#include "app/shell/widgets/tabset_ctrl.h"
#include "temp_folder.h"
#include "test_paths.h"
#include "toolkit/write/save_driver.h"
#include "user_window_support.h"

namespace tracemill::test {
namespace {

namespace fs = std::filesystem;

using DrawingNames = WindowTest;

std::vector<std::string> tabLabels(CMainFrame* frame) {
    std::vector<std::string> labels;
    for (int i = 0; i < frame->GetTabs()->GetTabCount(); ++i) labels.push_back(frame->GetTabs()->GetTabLabel(i));
    return labels;
}

std::vector<std::string> layerNames(const CLayerLinetypeDlg& dialog) {
    std::vector<std::string> names;
    const QTreeWidget* list = dialog.LayerPage()->List();
    for (int i = 0; i < list->topLevelItemCount(); ++i) names.push_back(list->topLevelItem(i)->text(0).toStdString());
    return names;
}

TEST_F(DrawingNames, ALayoutAndALayerOfABig5DrawingShowAsTheirCharacters) {
    TempFolder folder;
    const fs::path plan = folder.path() / "plan.dxf";
    fs::copy_file(testDataDir() / "shell" / "big5_names_2000.dxf", plan);
    CChildFrame* child = open(plan);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(tabLabels(frame()), (std::vector<std::string>{"Model", "配置1"}));
    keepPictureOf(frame(), "names_big5_window");

    CDrawingObject& drawing = *child->GetDrawingObject();
    CLayerLinetypeDlg layers(drawing, CLayerLinetypeDlg::kLayerPage, frame());
    layers.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&layers));
    const std::vector<std::string> names = layerNames(layers);
    EXPECT_NE(std::find(names.begin(), names.end(), "圖層"), names.end());
    keepPictureOf(&layers, "names_big5_layers");
    // A name typed goes back into the drawing in its code page.
    QTreeWidget* list = layers.LayerPage()->List();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == QStringLiteral("圖層")) list->topLevelItem(i)->setText(0, "新圖層");
    layers.accept();
    const fs::path saved = folder.path() / "saved.dxf";
    ASSERT_EQ(drawing.SaveAs(saved.c_str(), true, 7, kSaveRealSwitch, kSaveDecimalPlaces, kSaveEntitySwitch,
                             kSaveOldDxfFlag, nullptr),
              1)
        << drawing.GetSaveFailure();
    EXPECT_NE(fileBytes(saved).find("\r\n\xB7\x73\xB9\xCF\xBC\x68\r\n"), std::string::npos) << "新圖層 in Big5";
}

// The samples of the user's report: code page 41 (traditional Chinese) and 39 (simplified).
TEST_F(DrawingNames, TheLayoutTabsOfNewerDwgSamplesShowTheirNames) {
    TM_REQUIRE_SAMPLES(samples);
    const struct {
        const char* sample;
        const char* layout;
        const char* screenshot;
    } cases[] = {{"newer/Designer6_DS__A3tzt.dwg", "配置1", "names_designer6_tabs"},
                 {"newer/thesis__big_thesis_part.dwg", "布局1", "names_thesis_tabs"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        CChildFrame* child = open(samples / c.sample);
        ASSERT_NE(child, nullptr);
        const std::vector<std::string> labels = tabLabels(frame());
        EXPECT_NE(std::find(labels.begin(), labels.end(), c.layout), labels.end()) << labels.back();
        for (const std::string& label : labels) EXPECT_EQ(label.find("\uFFFD"), std::string::npos) << label;
        keepPictureOf(frame(), c.screenshot);
        child->close();
        settle();
    }
}

} // namespace
} // namespace tracemill::test
