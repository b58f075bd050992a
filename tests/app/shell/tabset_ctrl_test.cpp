// The layout tabs: the tab control's selection, scrolling and notifications, and the tabs of
// a drawing's layouts in the main window, where a click shows that layout.
#include <QTest>
#include <QToolButton>

#include "app/render/drawing_object.h"
#include "app/shell/widgets/tabset_ctrl.h"
#include "window_test_support.h"

namespace tracemill::test {
namespace {

// A control of `width` pixels with tabs of the names given, shown.
struct ShownTabs {
    // Each insert selects the new tab, so the last one ends up current; processing events lets the
    // shown control lay out its tabs before any test reads their geometry.
    explicit ShownTabs(int width, int count) {
        tabs.resize(width, 24);
        tabs.show();
        for (int i = 0; i < count; ++i) tabs.InsertTab(i, "Layout number " + std::to_string(i));
        QApplication::processEvents();
    }
    // A tab that has no rectangle fails the test but does not stop it; the centre of an empty
    // rectangle is returned then.
    QPoint centreOf(int tab) const {
        QRect rect;
        EXPECT_TRUE(tabs.GetTabRect(tab, &rect));
        return rect.center();
    }
    CTabsetCtrl tabs;
};

// An index past the end is refused with -1, and an insert at 0 moves the tabs after it up: "a"
// then "b" then "c". SetCurTab returns the tab that was selected before (2 here), or -1 for an
// out-of-range index, which leaves the selection as it was.
TEST(TabsetCtrl, EachInsertedTabIsSelectedAndIndexesAreChecked) {
    CTabsetCtrl tabs;
    EXPECT_EQ(tabs.GetCurTab(), -1);
    EXPECT_EQ(tabs.InsertTab(1, "far"), -1);
    EXPECT_EQ(tabs.InsertTab(0, "b"), 0);
    EXPECT_EQ(tabs.GetCurTab(), 0);
    EXPECT_EQ(tabs.InsertTab(0, "a"), 0);
    EXPECT_EQ(tabs.GetCurTab(), 0);
    EXPECT_EQ(tabs.InsertTab(2, "c"), 2);
    EXPECT_EQ(tabs.GetCurTab(), 2);
    EXPECT_EQ(tabs.GetTabLabel(1), "b");
    EXPECT_EQ(tabs.SetCurTab(5), -1);
    EXPECT_EQ(tabs.GetCurTab(), 2);
    EXPECT_EQ(tabs.SetCurTab(1), 2);
    EXPECT_FALSE(tabs.RemoveTab(3));
    EXPECT_FALSE(tabs.GetTabRect(3, nullptr));
    EXPECT_TRUE(tabs.DeleteAllTabs());
    EXPECT_EQ(tabs.GetTabCount(), 0);
    EXPECT_EQ(tabs.GetCurTab(), -1);
}

// At 900 pixels two tabs fit, so no scroll button has anywhere to go. A point on a button hits no
// tab but does hit that button.
TEST(TabsetCtrl, AllTabsVisibleDisableTheButtons) {
    ShownTabs shown(900, 2);
    for (int button = 0; button < 4; ++button) EXPECT_FALSE(shown.tabs.IsButtonEnabled(button)) << button;
    EXPECT_EQ(shown.tabs.HitTestTabs(shown.tabs.ButtonAt(CTabsetCtrl::kNext)->geometry().center()), -1);
    EXPECT_EQ(shown.tabs.HitTestButtons(shown.tabs.ButtonAt(CTabsetCtrl::kNext)->geometry().center()),
              CTabsetCtrl::kNext);
    EXPECT_EQ(shown.tabs.HitTestTabs(shown.centreOf(1)), 1);
}

// At 320 pixels eight tabs overflow the row. kButtonCommand maps a button's index to the command
// OnButton takes, so these steps act as the buttons do without a click.
TEST(TabsetCtrl, TheButtonsScrollARowWiderThanTheControl) {
    ShownTabs shown(320, 8);
    CTabsetCtrl& tabs = shown.tabs;
    // The last one inserted is selected and scrolled into view.
    EXPECT_EQ(tabs.GetCurTab(), 7);
    EXPECT_GT(tabs.GetScrollOffset(), 0);
    EXPECT_TRUE(tabs.IsButtonEnabled(CTabsetCtrl::kPrevious));
    tabs.OnButton(CTabsetCtrl::kButtonCommand[CTabsetCtrl::kFirst]);
    EXPECT_EQ(tabs.GetScrollOffset(), 0);
    EXPECT_FALSE(tabs.IsButtonEnabled(CTabsetCtrl::kFirst));
    EXPECT_TRUE(tabs.IsButtonEnabled(CTabsetCtrl::kLast));
    // Next puts the second tab at the left edge, previous the first again.
    QRect first, second;
    // Both rectangles are read at offset 0, so their difference is the width one step of Next
    // scrolls.
    tabs.GetTabRect(0, &first);
    tabs.GetTabRect(1, &second);
    // A real click through the button's widget must give the same step as OnButton.
    QTest::mouseClick(tabs.ButtonAt(CTabsetCtrl::kNext), Qt::LeftButton);
    EXPECT_EQ(tabs.GetScrollOffset(), second.left() - first.left());
    tabs.OnButton(CTabsetCtrl::kButtonCommand[CTabsetCtrl::kPrevious]);
    EXPECT_EQ(tabs.GetScrollOffset(), 0);
    tabs.OnButton(CTabsetCtrl::kButtonCommand[CTabsetCtrl::kLast]);
    EXPECT_FALSE(tabs.IsButtonEnabled(CTabsetCtrl::kNext));
    EXPECT_TRUE(tabs.IsButtonEnabled(CTabsetCtrl::kPrevious));
    // Selecting the first scrolls the least that shows it: back to the start.
    tabs.SetCurTab(0);
    EXPECT_EQ(tabs.GetScrollOffset(), 0);
}

// onSelChanging runs before the change and can veto it by returning true; onSelChange runs only
// when the change goes through.
TEST(TabsetCtrl, AClickTellsTheParentWhichMayKeepTheOldTab) {
    ShownTabs shown(900, 3);
    CTabsetCtrl& tabs = shown.tabs;
    std::vector<std::string> heard;
    bool keep = false;
    tabs.onSelChanging = [&](int tab) {
        heard.push_back("changing " + std::to_string(tab));
        return keep;
    };
    tabs.onSelChange = [&](int tab) { heard.push_back("change " + std::to_string(tab)); };
    tabs.SetCurTab(0);  // the program's choice: nothing heard
    // The point is mapped from the control's coordinates into the child widget under it, since
    // QTest clicks relative to the widget it is given.
    QTest::mouseClick(tabs.childAt(shown.centreOf(0)), Qt::LeftButton, Qt::NoModifier,
                      tabs.childAt(shown.centreOf(0))->mapFrom(&tabs, shown.centreOf(0)));
    EXPECT_TRUE(heard.empty()) << "a click on the selected tab tells nothing";
    auto click = [&](int tab) {
        QWidget* bar = tabs.childAt(shown.centreOf(tab));
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->mapFrom(&tabs, shown.centreOf(tab)));
    };
    click(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"changing 2", "change 2"}));
    EXPECT_EQ(tabs.GetCurTab(), 2);
    keep = true;
    heard.clear();
    click(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"changing 1"}));
    EXPECT_EQ(tabs.GetCurTab(), 2);
}

using LayoutTabs = WindowTest;

// The tabs list the active drawing's layout names in the drawing's order, with "Model" first and
// the drawing's current layout selected.
TEST_F(LayoutTabs, ShowTheLayoutsOfTheActiveDrawingAndAClickShowsOne) {
    TM_REQUIRE_SAMPLES(samples);
    CChildFrame* child = open(samples / "dwg" / "example_2000.dwg");
    ASSERT_NE(child, nullptr);
    CTabsetCtrl* tabs = frame()->GetTabs();
    std::vector<std::string> labels;
    for (int i = 0; i < tabs->GetTabCount(); ++i) labels.push_back(tabs->GetTabLabel(i));
    std::vector<std::string> names;
    const int32_t current = child->GetDrawingObject()->GetLayoutNames(&names);
    EXPECT_EQ(labels, names);
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[0], "Model");
    EXPECT_EQ(tabs->GetCurTab(), current);
    keepScreenshot(grabWidget(frame()), "main_window_example_2000");

    // A click on a layout tab must regenerate the drawing exactly once; the count taken here is
    // what that check compares against.
    const int regenerations = child->GetRegenerationCount();
    QRect rect;
    ASSERT_TRUE(tabs->GetTabRect(1, &rect));
    QWidget* bar = tabs->childAt(rect.center());
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->mapFrom(tabs, rect.center()));
    settle();
    EXPECT_EQ(child->GetDrawingObject()->GetCurrentLayoutIndex(), 1);
    EXPECT_EQ(child->GetRegenerationCount(), regenerations + 1);
    EXPECT_EQ(tabs->GetCurTab(), 1);
    keepScreenshot(grabWidget(frame()), "main_window_example_2000_layout1");
    // At least two colours on the canvas means the layout drew something over the background.
    EXPECT_GE(countColours(grabWidget(child->GetCanvas())), 2);
}

} // namespace
} // namespace tracemill::test
