// What a user sees of the main window on the real X platform (run under xvfb-run with
// QT_QPA_PLATFORM=xcb) at its default size: the status bar's panes and layout tabs whole, the
// title with the drawing's path once, full-screen mode left where it was entered, a new
// window's ground, the orbit circle, the Window menu's list of drawings.
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <algorithm>

#include "app/shell/child_frame.h"
#include "app/shell/drawing_canvas.h"
#include "app/shell/main_frame.h"
#include "app/shell/widgets/tabset_ctrl.h"
#include "test_paths.h"
#include "window_test_support.h"
#include "x_pointer.h"

namespace tracemill::test {
namespace {

class WindowDetails : public WindowTest {};

TEST_F(WindowDetails, TheStatusBarShowsItsPanesAndTabLabelsWhole) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    TM_REQUIRE_SAMPLES(samples);
    // The window as the program first shows it (its default size), a drawing with layouts.
    ASSERT_TRUE(showFrame(1000, 700));
    CChildFrame* child = open(samples / "dwg" / "example_2000.dwg");
    ASSERT_NE(child, nullptr);
    waitUntilDrawnAtItsSize(child);
    QStatusBar* bar = frame()->statusBar();
    CTabsetCtrl* tabs = frame()->GetTabs();
    ASSERT_GE(tabs->GetTabCount(), 2);
    keepScreenshot(screenOf(bar), "xvfb_status_bar");

    // Every label fits its tab, and every tab the control and the bar.
    auto* tabBar = tabs->findChild<QTabBar*>();
    ASSERT_NE(tabBar, nullptr);
    const QFontMetrics metrics(tabBar->font());
    const QRect barArea(tabs->mapFrom(bar, QPoint(0, 0)), bar->size());
    for (int i = 0; i < tabs->GetTabCount(); ++i) {
        SCOPED_TRACE(tabs->GetTabLabel(i));
        QRect tab;
        ASSERT_TRUE(tabs->GetTabRect(i, &tab));
        const QRect text = metrics.boundingRect(tabBar->tabText(i));
        EXPECT_GE(tab.height(), metrics.height() + 2) << "the label's height and a line above and below it";
        EXPECT_GE(tab.width(), text.width());
        EXPECT_LE(tab.bottom(), tabs->height() - 1) << "the tab is cut at the control's bottom";
        EXPECT_TRUE(barArea.contains(QRect(tab.left(), tab.top(), 1, tab.height()))) << "the tab is cut by the bar";
    }
    // The coordinates pane holds a line of its font within its frame.
    auto* coordinates = bar->findChild<QLabel*>("statusText");
    ASSERT_NE(coordinates, nullptr);
    EXPECT_GE(coordinates->contentsRect().height(), QFontMetrics(coordinates->font()).height());
    EXPECT_GE(coordinates->frameWidth(), 1);
}

TEST_F(WindowDetails, TheTitleNamesTheActiveDrawingOnceMaximisedOrNot) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    ASSERT_TRUE(showFrame(1000, 700));
    CChildFrame* first = open(fixtureCopy("first.dxf"));
    ASSERT_NE(first, nullptr);
    CChildFrame* second = open(fixtureCopy("second.dxf"));
    ASSERT_NE(second, nullptr);
    // The title the frame shows once the window made active or restored has told it: waited
    // for, not taken from whatever an idle event loop left.
    const auto expectTitleNames = [&](CChildFrame* child, const char* state) {
        SCOPED_TRACE(state);
        const QString path = child->windowTitle();
        const std::string expected = std::string(CMainFrame::kTitle) + " - [" + path.toStdString() + "]";
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame()->windowTitle().toStdString() == expected; }, kWindowWaitMs));
        const QString title = frame()->windowTitle();
        EXPECT_EQ(title.count(path), 1) << title.toStdString();
        EXPECT_EQ(title.toStdString(), expected);
    };
    second->showMaximized();
    expectTitleNames(second, "maximised");
    keepScreenshot(screenOf(frame(), true), "xvfb_title_maximised");
    frame()->GetMdiArea()->setActiveSubWindow(first);
    expectTitleNames(first, "another maximised window made active");
    first->showNormal();
    expectTitleNames(first, "restored");
    first->showMaximized();
    expectTitleNames(first, "maximised again");
}

TEST_F(WindowDetails, LeavingFullScreenPutsEveryWindowBackWhereItWas) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    frame()->move(30, 40);
    frame()->resize(900, 600);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
    CChildFrame* maximised = open(fixtureCopy("maximised.dxf"));
    ASSERT_NE(maximised, nullptr);
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    child->showNormal();
    child->setGeometry(20, 30, 500, 400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !child->isMaximized() && child->geometry() == QRect(20, 30, 500, 400); },
                                kWindowWaitMs));
    settle();
    const QRect frameBefore = frame()->geometry();
    const QPoint framePosBefore = frame()->pos();
    const QRect childBefore = child->geometry();
    const auto pressF = [&] {
        frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame()));
        child->GetCanvas()->setFocus();
        QTest::keyClick(child->GetCanvas(), Qt::Key_F);
        settle();
    };
    pressF();
    ASSERT_TRUE(frame()->IsFullScreen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame()->isFullScreen(); }, kWindowWaitMs));
    keepScreenshot(screenOf(frame(), true), "xvfb_full_screen");
    pressF();
    ASSERT_FALSE(frame()->IsFullScreen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame()->geometry() == frameBefore; }, kWindowWaitMs))
        << frame()->geometry().x() << "," << frame()->geometry().y() << " " << frame()->geometry().width() << "x"
        << frame()->geometry().height();
    EXPECT_EQ(frame()->pos(), framePosBefore);
    EXPECT_TRUE(QTest::qWaitFor([&] { return child->geometry() == childBefore; }, kWindowWaitMs));
    EXPECT_EQ(child->geometry(), childBefore);
    EXPECT_FALSE(child->isMaximized());
    keepScreenshot(screenOf(frame(), true), "xvfb_full_screen_left");
}

TEST_F(WindowDetails, ANewDrawingWindowIsTheDrawingsBlackBeforeItsFirstPicture) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    ASSERT_TRUE(showFrame(1000, 700));
    // A drawing window as an open makes it, shown before its drawing has a picture.
    CChildFrame* child = frame()->CreateNewChild();
    child->resize(400, 300);
    child->show();
    const QImage shown = screenOf(child->GetCanvas());
    keepScreenshot(shown, "xvfb_new_window_before_its_picture");
    ASSERT_TRUE(child->GetBackBuffer().isNull());
    for (int y = 0; y < shown.height(); y += 7)
        for (int x = 0; x < shown.width(); x += 7)
            ASSERT_EQ(shown.pixel(x, y) & 0xFFFFFFu, 0u) << "at " << x << "," << y;
    delete child;
}

TEST_F(WindowDetails, TheOrbitCircleIsLightOnTheBlackGround) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    ASSERT_TRUE(showFrame(1000, 700));
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    waitUntilDrawnAtItsSize(child);
    frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame()));
    child->GetCanvas()->setFocus();
    QTest::keyClick(child->GetCanvas(), Qt::Key_D);  // 3D Dynamic view
    ASSERT_TRUE(QTest::qWaitFor([&] { return child->GetCanvas()->IsOrbitMode(); }, kWindowWaitMs));
    const QImage shown = screenOf(child->GetCanvas());
    keepScreenshot(shown, "xvfb_orbit_circle");
    // The circle's leftmost point, at 0.4 of the shorter side left of the middle.
    const QSize size = child->GetCanvas()->size();
    const int radius = int(0.4 * std::min(size.width(), size.height()));
    const QPoint left(size.width() / 2 - radius, size.height() / 2);
    QRgb brightest = 0;
    for (int dx = -2; dx <= 2; ++dx) {
        const QRgb pixel = shown.pixel(left + QPoint(dx, 0));
        if (qGray(pixel) > qGray(brightest)) brightest = pixel;
    }
    EXPECT_GE(qGray(brightest), 128) << "the circle at " << left.x() << "," << left.y() << " is #" << std::hex
                                     << (brightest & 0xFFFFFFu);
}

TEST_F(WindowDetails, TheWindowMenuListsTheOpenDrawingsAndActivatesTheOneChosen) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    XPointer pointer;
    ASSERT_TRUE(pointer.IsConnected());
    ASSERT_TRUE(showFrame(1000, 700));
    const std::vector<CChildFrame*> children = openFixtureCopies({"one.dxf", "two.dxf", "three.dxf"});
    ASSERT_EQ(children.size(), 3u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame()->GetActiveChild() == children[2]; }, kWindowWaitMs));

    // The Window menu opened with a click on the menu bar; its first drawing clicked.
    QMenu* menu = frame()->FindMenu("MainMenuWindow");
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> listed;
    std::vector<bool> ticked;
    bool chosen = false;  // the popup has shown, exposed, and its first drawing was clicked
    WhenPopupShows([&](QWidget& shown) {
        auto& popup = dynamic_cast<QMenu&>(shown);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
        keepScreenshot(screenOf(&popup), "xvfb_window_menu");
        QAction* first = nullptr;
        for (QAction* entry : popup.actions()) {
            if (entry->objectName() != "openWindow") continue;
            listed.push_back(entry->text().toStdString());
            ticked.push_back(entry->isChecked());
            if (!first) first = entry;
        }
        ASSERT_NE(first, nullptr);
        pointer.Click(&popup, popup.actionGeometry(first).center());
        chosen = true;
    });
    QMenuBar* bar = frame()->menuBar();
    pointer.Click(bar, bar->actionGeometry(menu->menuAction()).center());
    // The popup shows when the event loop gets to it, later on a loaded machine than an idle
    // loop: what is waited for is the popup shown and its drawing chosen, then the activation.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chosen; }, kWindowWaitMs)) << "the Window menu did not show";
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame()->GetActiveChild() == children[0]; }, kWindowWaitMs));

    ASSERT_EQ(listed.size(), children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(listed[i], "&" + std::to_string(i + 1) + " " + children[i]->windowTitle().toStdString());
        EXPECT_EQ(ticked[i], i == 2) << "the active drawing is ticked";
    }
    EXPECT_EQ(frame()->GetActiveChild(), children[0]) << "the drawing chosen is active";
}

} // namespace
} // namespace tracemill::test
