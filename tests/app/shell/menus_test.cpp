// The menus of the main window: built from the command table for the state, relabelled from
// the language file at once, hints in the status bar, tooltips, the recent entries, the toolbar
// images, the view commands of a drawing window with their rules, the keys, and the
// association entry of the Option menu over freedesktop folders of the test's own.
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <algorithm>

#include "app/render/drawing_object.h"
#include "app/services/registry_key.h"
#include "app/shell/busy_guard.h"
#include "app/shell/desktop_files.h"
#include "app/shell/dialogs/about_dialog.h"
#include "app/shell/drawing_canvas.h"
#include "app/shell/file_association.h"
#include "app/shell/toolbar_images.h"
#include "app/shell/view_command_rules.h"
#include "temp_folder.h"
#include "window_test_support.h"
#include "xdg_test_folders.h"

namespace tracemill::test {
namespace {

using Menus = WindowTest;

std::vector<std::string> menuTitles(QMenuBar* bar) {
    std::vector<std::string> titles;
    for (QAction* action : bar->actions()) titles.push_back(action->text().toStdString());
    return titles;
}

// The entries of a menu as texts, separators as "-".
std::vector<std::string> entries(QMenu* menu) {
    std::vector<std::string> texts;
    for (QAction* action : menu->actions()) texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    return texts;
}

// Starts with no drawing window, so the bar holds only the main window's three menus; opening one
// drawing adds View, Format and Window around them and keeps Option and Help in place.
TEST_F(Menus, WithoutADrawingOnlyTheFramesMenusAndWithOneTheDrawingMenus) {
    EXPECT_EQ(menuTitles(frame()->menuBar()), (std::vector<std::string>{"&File", "&Option", "&Help"}));
    // Entry texts carry the shortcut after a tab, as the action text holds it, and a submenu such
    // as Export shows only its title here.
    EXPECT_EQ(entries(frame()->FindMenu("MainMenuFile")),
              (std::vector<std::string>{"&Open...\tCtrl+O", "&Recover...", "eTra&nsmit...", "-", "&Export", "-",
                                        "&Batch transform...\tCtrl+B", "-", "E&xit\tAlt+X"}));
    // The option windows' entries, in this order among the Option menu's others.
    const std::vector<std::string> optionWindows = {"&Background color...", "Print &Pens", "&Language..."};
    // Only the option-window entries are kept, so the check proves their relative order without
    // depending on the other Option entries, such as the association entry whose text changes with
    // the system's state.
    std::vector<std::string> options = entries(frame()->FindMenu("MainMenuOption"));
    // Removes every entry not named in optionWindows; an option window listed twice would stay
    // twice and fail the comparison.
    std::erase_if(options, [&](const std::string& entry) {
        return std::find(optionWindows.begin(), optionWindows.end(), entry) == optionWindows.end();
    });
    EXPECT_EQ(options, optionWindows);
    // Opens a copy of the fixture, not the fixture itself; the menus are read only after settle(),
    // as every check that follows an open in this file does.
    ASSERT_NE(open(fixtureCopy("a.dxf")), nullptr);
    settle();
    EXPECT_EQ(menuTitles(frame()->menuBar()),
              (std::vector<std::string>{"&File", "&View", "For&mat", "&Option", "&Window", "&Help"}));
    // The Format menu exists only while a drawing window is open.
    EXPECT_EQ(entries(frame()->FindMenu("ChildMenuFormat")),
              (std::vector<std::string>{"&Layer...\tL", "Line&type...", "&Point Style...", "&Units..."}));
    QMenu* view = frame()->FindMenu("ChildMenuView");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(entries(view), (std::vector<std::string>{"Zoom &Out\tU", "Zoom &In\tI", "zoom &Window\tW", "&Pan\tP", "-",
                                                       "zoom Pre&vious\tQ", "zoom &Extents\tE", "&Redraw\tR",
                                                       "&Colors", "-", "&3D Views", "3D D&ynamic view\tD", "-",
                                                       "&Ucs Icon", "&Full Screen\tF"}));
    // The Window menu numbers its drawing windows, so the single open one is "&1 " followed by the
    // active child's title.
    EXPECT_EQ(entries(frame()->FindMenu("MainMenuWindow")),
              (std::vector<std::string>{"&Cascade", "Tile &Horizontal", "&Arrange Icons", "-",
                                        "&1 " + frame()->GetActiveChild()->windowTitle().toStdString()}));
}

// A menu with its submenus as one line: entries by "|", a submenu's entries in brackets after its
// title, a recent entry as "<recent>", a drawing window's as "<window>" and the association
// entry as "<association>".
std::string tree(QMenu* menu) {
    // Submenus are expanded by recursion; entries whose text depends on the run (file paths,
    // window titles, association state) become placeholders, so one expected string holds on any
    // machine.
    std::string line;
    for (QAction* action : menu->actions()) {
        if (!line.empty()) line += "|";
        const std::string text = action->text().toStdString();
        if (action->isSeparator()) {
            line += "-";
        } else if (action->menu()) {
            line += text + "[" + tree(action->menu()) + "]";
        } else if (action->objectName() == "openWindow") {
            line += "<window>";
        } else if (text.starts_with("&") && text.size() > 2 && text[1] >= '1' && text[1] <= '5' && text[2] == ' ') {
            line += "<recent>";
        } else if (text == "&Create association" || text == "&Restore association") {
            line += "<association>";
        } else {
            line += text;
        }
    }
    return line;
}

// Both menu bars entry by entry, submenus included, as the command table lays them out.
TEST_F(Menus, BothMenuBarsReadEntryByEntryWithTheirSubmenus) {
    // One string is used for both Option checks, proving the Option menu reads the same with and
    // without a drawing; it also lists "Searching directories", which the first test's filter
    // leaves out.
    const std::string option =
        "&Background color...|Searching &directories...|Print &Pens|&Language...|-|<association>";
    const std::string help = "&Help|-|&Pellarn Homepage|&Other products of Pellarn|-|&About...";
    // Without a drawing the Export submenu holds only the PDF tool, and no "<recent>" appears, so
    // this expectation needs an empty recent list at start.
    EXPECT_EQ(tree(frame()->FindMenu("MainMenuFile")),
              "&Open...\tCtrl+O|&Recover...|eTra&nsmit...|-|&Export[&PDF Export tool...]|-|"
              "&Batch transform...\tCtrl+B|-|E&xit\tAlt+X");
    EXPECT_EQ(tree(frame()->FindMenu("MainMenuOption")), option);
    EXPECT_EQ(tree(frame()->FindMenu("MainMenuHelp")), help);

    ASSERT_NE(open(fixtureCopy("a.dxf")), nullptr);
    settle();
    // With a drawing open, File gains the save, close and print entries, Export gains "Export...",
    // and opening the file has put one recent entry between two separators above Exit.
    EXPECT_EQ(tree(frame()->FindMenu("MainMenuFile")),
              "&Open...\tCtrl+O|Save &as...\tS|Save as &bitmap...\tB|&Close|C&lose all|-|eTra&nsmit...|&Recover...|-|"
              "&Export[&Export...\tX|&PDF Export tool...]|-|&Print...\tT|-|&Batch transform...\tCtrl+B|-|<recent>|-|"
              "E&xit\tAlt+X");
    // The Colors, 3D Views and Ucs Icon submenus are checked entry by entry, including the
    // separators inside 3D Views.
    EXPECT_EQ(tree(frame()->FindMenu("ChildMenuView")),
              "Zoom &Out\tU|Zoom &In\tI|zoom &Window\tW|&Pan\tP|-|zoom Pre&vious\tQ|zoom &Extents\tE|&Redraw\tR|"
              "&Colors[&Black/White Color|&Gray Color|256 &Colors]|-|"
              "&3D Views[Sele&ct view point...|R&otate view...|-|&Top|&Bottom|&Left|&Right|&Front|Bac&k|-|"
              "&SW Isometric|S&E Isometric|&NE Isometric|N&W Isometric]|3D D&ynamic view\tD|-|&Ucs Icon[&On|O&rigin]|"
              "&Full Screen\tF");
    EXPECT_EQ(tree(frame()->FindMenu("ChildMenuFormat")), "&Layer...\tL|Line&type...|&Point Style...|&Units...");
    EXPECT_EQ(tree(frame()->FindMenu("MainMenuOption")), option);
    // Exactly one drawing window is open, so exactly one "<window>" entry follows the separator.
    EXPECT_EQ(tree(frame()->FindMenu("MainMenuWindow")), "&Cascade|Tile &Horizontal|&Arrange Icons|-|<window>");
    EXPECT_EQ(tree(frame()->FindMenu("MainMenuHelp")), help);
}

// The Help menu in both menu bars: the help file, the maker's two web pages (the addresses of
// the About box, opened with the desktop) and the About box.
TEST_F(Menus, TheHelpMenuOpensTheHelpFileAndTheMakersWebPages) {
    const std::vector<std::string> help = {
        "&Help", "-", "&Pellarn Homepage", "&Other products of Pellarn", "-", "&About..."};
    EXPECT_EQ(entries(frame()->FindMenu("MainMenuHelp")), help);
    ASSERT_NE(open(fixtureCopy("a.dxf")), nullptr);
    settle();
    EXPECT_EQ(entries(frame()->FindMenu("MainMenuHelp")), help);
    // Each command must report that it ran; the test services record the pages asked for instead
    // of opening them, so the recorded list must match both About box constants in command order.
    ASSERT_TRUE(frame()->RunCommand(Command::HomePage));
    ASSERT_TRUE(frame()->RunCommand(Command::OtherProducts));
    EXPECT_EQ(services.opened,
              (std::vector<std::string>{CAboutDialog::kWebSite, CAboutDialog::kDownloadPage}));
    // Highlighting an entry puts its hint in the status bar; Command::None then ends the
    // highlight, as closing the menu would.
    frame()->OnMenuSelect(Command::HomePage);
    EXPECT_EQ(frame()->statusBar()->currentMessage().toStdString(), "Browse Quillon studio home page");
    frame()->OnMenuSelect(Command::None);
}

TEST_F(Menus, ALanguageFileRelabelsMenusHintsAndTooltipsAtOnceAndItsAbsenceBringsTheDefaults) {
    ASSERT_NE(open(fixtureCopy("a.dxf")), nullptr);
    // Loading the file alone changes no action; RebuildMenuTexts relabels those already built.
    // Titles the file does not translate, such as "For&mat", keep their defaults.
    LoadLanguageFile(testDataDir() / "shell" / "german_menus.lan");
    frame()->RebuildMenuTexts();
    settle();
    EXPECT_EQ(menuTitles(frame()->menuBar()),
              (std::vector<std::string>{"&Datei", "&Ansicht", "For&mat", "&Option", "&Window", "&Help"}));
    // The translated label is joined with the command's own shortcut, so "\tCtrl+O" survives the
    // translation.
    EXPECT_EQ(frame()->FindCommand(Command::FileOpen)->text().toStdString(), "Ö&ffnen...\tCtrl+O");
    EXPECT_EQ(frame()->FindCommand(Command::ZoomOut)->text().toStdString(), "Ver&kleinern\tU");
    // Zoom In has no entry in the file and falls back to its default text while its neighbour is
    // translated.
    EXPECT_EQ(frame()->FindCommand(Command::ZoomIn)->text().toStdString(), "Zoom &In\tI");
    EXPECT_EQ(frame()->FindCommand(Command::ZoomOut)->toolTip().toStdString(), "Verkleinert die Ansicht");
    frame()->OnMenuSelect(Command::FileOpen);
    EXPECT_EQ(frame()->statusBar()->currentMessage().toStdString(), "Öffnet eine Zeichnung");
    frame()->OnMenuSelect(Command::None);

    // Emptying the table and rebuilding brings back every default, menu titles, texts and tooltips
    // alike.
    GetLanguageTable().Clear();
    frame()->RebuildMenuTexts();
    settle();
    EXPECT_EQ(menuTitles(frame()->menuBar()),
              (std::vector<std::string>{"&File", "&View", "For&mat", "&Option", "&Window", "&Help"}));
    EXPECT_EQ(frame()->FindCommand(Command::FileOpen)->text().toStdString(), "&Open...\tCtrl+O");
    EXPECT_EQ(frame()->FindCommand(Command::ZoomOut)->toolTip().toStdString(), "Zoom out");
}

TEST_F(Menus, AHighlightedEntryShowsItsHintInPlaceOfThePanesAndARecentOneItsPath) {
    TempFolder folder;
    const std::string first = fixtureCopy("first.dxf");
    const std::string second = fixtureCopy("second.dxf");
    // Two recent files are added and the second is opened; each expected message reads
    // GetRecentFiles()[1] at run time, so the test need not assume where opening moved the second
    // file in the list.
    app().AddToRecentFiles(first);
    app().AddToRecentFiles(second);
    ASSERT_NE(open(second), nullptr);
    settle();
    QStatusBar* bar = frame()->statusBar();
    frame()->OnMenuSelect(Command::ZoomIn);
    EXPECT_EQ(bar->currentMessage().toStdString(), "Zoom in");
    // While a hint is shown, the tab pane of the status bar is hidden.
    EXPECT_FALSE(frame()->GetTabs()->isVisible());
    frame()->OnMenuSelect(RecentFileCommand(1));
    EXPECT_EQ(bar->currentMessage().toStdString(), "Open the file " + app().GetRecentFiles()[1]);
    // A command without a hint, and the menu closing, bring the panes back.
    frame()->OnMenuSelect(Command::Units);
    EXPECT_EQ(bar->currentMessage().toStdString(), "");
    EXPECT_TRUE(frame()->GetTabs()->isVisible());
    frame()->OnMenuSelect(Command::ZoomIn);
    frame()->OnMenuSelect(Command::None);
    EXPECT_EQ(bar->currentMessage().toStdString(), "");
    EXPECT_TRUE(frame()->GetTabs()->isVisible());
    // Hovering the entry in the menu itself.
    QMenu* file = frame()->FindMenu("MainMenuFile");
    ASSERT_NE(file, nullptr);
    // Emitting the menu's own hovered signal with the recent action goes through the menu's
    // connection instead of calling OnMenuSelect; aboutToHide then clears the message as a closing
    // menu would.
    Q_EMIT file->hovered(frame()->FindCommand(RecentFileCommand(1)));
    EXPECT_EQ(bar->currentMessage().toStdString(), "Open the file " + app().GetRecentFiles()[1]);
    Q_EMIT file->aboutToHide();
    EXPECT_EQ(bar->currentMessage().toStdString(), "");
}

TEST_F(Menus, RecentEntriesStandAboveExitInMostRecentOrderWithOneSeparator) {
    QMenu* file = frame()->FindMenu("MainMenuFile");
    // With no recent files there is no separator of theirs, so the count of three catches a stray
    // empty group.
    const std::vector<std::string> empty = entries(file);
    EXPECT_EQ(std::count(empty.begin(), empty.end(), "-"), 3)
        << "no entries, no separator of theirs: those below Open, the Export submenu and Batch only";
    std::vector<std::string> paths;
    // Each open adds its file to the recent list, so after three opens the newest, three.dxf, is
    // entry 1.
    for (const char* name : {"one.dxf", "two.dxf", "three.dxf"}) {
        paths.push_back(fixtureCopy(name));
        ASSERT_NE(open(paths.back()), nullptr);
    }
    settle();
    // The menu is looked up again after the opens, so the check reads whatever menu the bar holds
    // now.
    file = frame()->FindMenu("MainMenuFile");
    const std::vector<std::string> texts = entries(file);
    ASSERT_GE(texts.size(), 5u);
    // Recent entries show resolved paths, so the copies' paths are resolved the same way before
    // comparing; canonical throws if the file no longer exists.
    const auto canonical = [](const std::string& path) { return std::filesystem::canonical(path).string(); };
    // The last five entries are the three recent files newest first, their separator and Exit.
    EXPECT_EQ((std::vector<std::string>(texts.end() - 5, texts.end())),
              (std::vector<std::string>{"&1 " + canonical(paths[2]), "&2 " + canonical(paths[1]),
                                        "&3 " + canonical(paths[0]), "-", "E&xit\tAlt+X"}));
    // The entry just above the recent group is the separator closing the Batch group, and the one
    // above that is a real entry, so the recent group adds no second separator.
    EXPECT_EQ(texts[texts.size() - 6], "-") << "the separator of the group above";
    EXPECT_NE(texts[texts.size() - 7], "-") << "one separator above the entries, not two";
}

TEST_F(Menus, AGoneRecentFileSaysSoAndKeepsItsEntryWhenAskedTo) {
    TempFolder folder;
    const std::string gone = fixtureCopy("gone.dxf");
    app().AddToRecentFiles(gone);
    // The file stays in the recent list but no longer exists on disk, so running its entry fails
    // to open it.
    std::filesystem::remove(gone);
    // The test services answer No to the question, so the entry must stay first in the list
    // afterwards.
    services.yes = false;
    ASSERT_TRUE(frame()->RunCommand(Command::RecentFile1));
    settle();
    // The question holds the path, the system's text for a missing file and the offer to remove
    // the entry, as one string.
    EXPECT_EQ(services.questions,
              std::vector<std::string>{"Open file failure!\n" + gone +
                                       "\nNo such file or directory\n\nRemove it from the list of recent files?"});
    EXPECT_TRUE(subWindows().empty());
    EXPECT_EQ(app().GetRecentFiles()[0], gone);
}

TEST_F(Menus, ToolbarImagesKeepTheFirstImageOfACommandAndOneImageSize) {
    // A 48 by 16 strip cut into 16 by 16 images: the first and third red, the second green, where
    // x runs from 16 to 31.
    QImage strip(48, 16, QImage::Format_ARGB32);
    strip.fill(Qt::red);
    for (int x = 16; x < 32; ++x)
        for (int y = 0; y < 16; ++y) strip.setPixel(x, y, qRgb(0, 255, 0));
    CToolbarImages images;
    // Ids in toolbar order, 0 standing for a separator: id 1 takes image 0, the separator takes
    // none, id 2 takes image 1, and the repeated id 1 does not take over its first mapping.
    const int first[] = {1, 0, 2, 1};
    ASSERT_TRUE(images.LoadToolbar(strip, QSize(16, 16), first));
    EXPECT_EQ(images.GetImageIndex(1), 0) << "a duplicate id keeps its first image";
    EXPECT_EQ(images.GetImageIndex(2), 1) << "a separator takes no image";
    // GetImage takes an image index, not an id: index 1 is the green second image of the strip,
    // the one mapped to id 2.
    EXPECT_EQ(images.GetImage(1).pixel(0, 0), qRgb(0, 255, 0));
    const int second[] = {3};
    // A 24 by 24 strip is refused because the first load fixed the image size at 16 by 16, so id 3
    // gets no image and the count stays at three.
    EXPECT_FALSE(images.LoadToolbar(QImage(24, 24, QImage::Format_ARGB32), QSize(24, 24), second));
    EXPECT_EQ(images.GetImageIndex(3), -1);
    EXPECT_EQ(images.GetImageCount(), 3) << "the refused strip leaves the first intact";
    // The program's toolbar: its commands show their images in the menus too.
    EXPECT_GE(frame()->GetToolbarImages().GetImageIndex(Command::ZoomIn), 0);
    EXPECT_FALSE(frame()->FindCommand(Command::ZoomIn)->icon().isNull());
    EXPECT_TRUE(frame()->GetToolBar()->actions().contains(frame()->FindCommand(Command::ZoomIn)));
}

TEST_F(Menus, ViewCommandsFollowTheirRulesAndZoomPreviousStepsBack) {
    CChildFrame* child = open(fixtureCopy("a.dxf"));
    ASSERT_NE(child, nullptr);
    waitUntilDrawnAtItsSize(child);
    CDrawingObject* drawing = child->GetDrawingObject();
    // Command states are recomputed on demand; with no view history yet, Zoom Previous is
    // disabled.
    frame()->UpdateCommandStates();
    EXPECT_FALSE(frame()->FindCommand(Command::ZoomPrevious)->isEnabled());
    EXPECT_TRUE(frame()->FindCommand(Command::ZoomWindow)->isChecked()) << "an open drawing starts with zoom window";

    ASSERT_TRUE(frame()->RunCommand(Command::ZoomIn));
    const double afterFirst = drawing->GetView().width;
    ASSERT_TRUE(frame()->RunCommand(Command::ZoomIn));
    // Each Zoom In multiplies the view width by 0.8, for example 100 to 80 to 64; measuring from
    // the width after the first zoom keeps the check independent of the drawing's starting view.
    EXPECT_NEAR(drawing->GetView().width, afterFirst * 0.8, afterFirst * 1e-9);
    EXPECT_TRUE(frame()->FindCommand(Command::ZoomIn)->isChecked());
    // Zoom In also becomes the canvas tool, and its entry is ticked.
    EXPECT_EQ(child->GetCanvas()->GetTool(), CDrawingCanvas::kToolZoomIn);
    ASSERT_TRUE(frame()->RunCommand(Command::Redraw));
    EXPECT_TRUE(frame()->FindCommand(Command::ZoomPrevious)->isEnabled());
    // Stepping back from the second zoom lands on the width after the first, so Redraw added no
    // step of its own to the history.
    ASSERT_TRUE(frame()->RunCommand(Command::ZoomPrevious));
    EXPECT_NEAR(drawing->GetView().width, afterFirst, afterFirst * 1e-9) << "back to the view after the first zoom";

    // Colour modes tick one at a time.
    ASSERT_TRUE(frame()->RunCommand(Command::GrayColors));
    // Gray mode is stored as colour mode 2, and ticking it unticks 256 Colors.
    EXPECT_EQ(drawing->GetColorMode(), 2);
    EXPECT_TRUE(frame()->FindCommand(Command::GrayColors)->isChecked());
    EXPECT_FALSE(frame()->FindCommand(Command::Colors256)->isChecked());

    // Orbit mode: zooms disabled, 3D Dynamic view ticked; Zoom Previous returns to before it.
    ASSERT_TRUE(frame()->RunCommand(Command::DynamicView3d));
    EXPECT_TRUE(child->GetCanvas()->IsOrbitMode());
    EXPECT_FALSE(frame()->FindCommand(Command::ZoomIn)->isEnabled());
    EXPECT_TRUE(frame()->FindCommand(Command::DynamicView3d)->isChecked());
    EXPECT_FALSE(frame()->RunCommand(Command::ZoomIn));
    ASSERT_TRUE(frame()->RunCommand(Command::DynamicView3d));
    EXPECT_FALSE(child->GetCanvas()->IsOrbitMode());

    // A preset view, then zoom extents: each can be stepped back.
    const size_t history = drawing->GetViewHistoryCount();
    ASSERT_TRUE(frame()->RunCommand(Command::ViewSwIso));
    ASSERT_TRUE(frame()->RunCommand(Command::ZoomExtents));
    EXPECT_EQ(drawing->GetViewHistoryCount(), history + 2);
}

TEST_F(Menus, UcsIconCommandsHideAndShowTheIconAndKeepTheOriginChoice) {
    CChildFrame* child = open(fixtureCopy("a.dxf"));
    ASSERT_NE(child, nullptr);
    CDrawingObject* drawing = child->GetDrawingObject();
    ASSERT_EQ(drawing->GetUcsIconState(), 3) << "the fixture's viewport shows the icon at the origin";
    // Each step runs a command and names the icon state expected after it; from the table, state 0
    // leaves On unticked, any other state ticks it, and only state 3 ticks Origin.
    struct Step {
        Command command;
        int state;
        bool originEnabled;
    } const steps[] = {
        {Command::UcsIconOn, 0, false},     // shown: On hides it
        {Command::UcsIconOn, 3, true},      // and shows it again where the user had it
        {Command::UcsIconOrigin, 1, true},
        {Command::UcsIconOn, 0, false},
        {Command::UcsIconOrigin, 0, false}, // nothing while hidden
        {Command::UcsIconOn, 1, true},      // the last choice: not at the origin
        {Command::UcsIconOrigin, 3, true},
    };
    // A command's result is not checked, since the step running Origin while the icon is hidden
    // expects nothing to change; the states are recomputed before each step's checks.
    for (const Step& step : steps) {
        frame()->RunCommand(step.command);
        frame()->UpdateCommandStates();
        // Streaming the command labels a failing check with the step that caused it.
        EXPECT_EQ(drawing->GetUcsIconState(), step.state) << step.command;
        EXPECT_EQ(frame()->FindCommand(Command::UcsIconOn)->isChecked(), step.state != 0) << step.command;
        EXPECT_EQ(frame()->FindCommand(Command::UcsIconOrigin)->isEnabled(), step.originEnabled) << step.command;
        // Hiding keeps the last origin choice: after Origin had made it 1, hiding and showing
        // again brings back 1, not 3.
        EXPECT_EQ(frame()->FindCommand(Command::UcsIconOrigin)->isChecked(), step.state == 3) << step.command;
    }
}

TEST_F(Menus, APaperLayoutDisablesThe3dCommands) {
    CChildFrame* child = open(testDataDir() / "render" / "two_layouts_2000.dxf");
    ASSERT_NE(child, nullptr);
    frame()->UpdateCommandStates();
    EXPECT_TRUE(frame()->FindCommand(Command::ViewTop)->isEnabled());
    // Switching to the second layout, a paper one in this fixture, disables 3D views and orbit
    // mode while Zoom In stays enabled.
    child->SetActiveLayout(1);
    frame()->UpdateCommandStates();
    EXPECT_FALSE(frame()->FindCommand(Command::ViewTop)->isEnabled());
    EXPECT_FALSE(frame()->FindCommand(Command::DynamicView3d)->isEnabled());
    EXPECT_TRUE(frame()->FindCommand(Command::ZoomIn)->isEnabled());
}

TEST_F(Menus, LetterKeysRunCommandsInTheMainWindowButNotInATextField) {
    CChildFrame* child = open(fixtureCopy("a.dxf"));
    ASSERT_NE(child, nullptr);
    waitUntilDrawnAtItsSize(child);
    // A letter key is a shortcut of the main window: it acts once the window is active.
    frame()->activateWindow();
    // The letter shortcuts belong to the main window, so the test waits until it is active before
    // sending the key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame()));
    child->GetCanvas()->setFocus();
    const double before = child->GetDrawingObject()->GetView().width;
    QTest::keyClick(child->GetCanvas(), Qt::Key_I);
    // The zoom is seen as the view narrowing, waited for up to 60000 ms since drawing may be slow.
    EXPECT_TRUE(QTest::qWaitFor([&] { return child->GetDrawingObject()->GetView().width < before; }, 60000))
        << "I zooms in";
    waitUntilDrawnAtItsSize(child);

    // A line edit is placed in the main window's status bar, so the key goes to a text field
    // inside the same window that owns the shortcuts.
    auto* field = new QLineEdit(frame());
    frame()->statusBar()->addWidget(field);
    field->show();
    field->setFocus();
    const double widthThen = child->GetDrawingObject()->GetView().width;
    QTest::keyClick(field, Qt::Key_I);
    settle();
    // The field takes the key as text and the view width must not change at all, hence exact
    // equality.
    EXPECT_EQ(field->text().toStdString(), "i");
    EXPECT_EQ(child->GetDrawingObject()->GetView().width, widthThen);
    delete field;
}

TEST_F(Menus, CommandsDoNotStartWhileAnOperationRuns) {
    CChildFrame* child = open(fixtureCopy("a.dxf"));
    ASSERT_NE(child, nullptr);
    const double before = child->GetDrawingObject()->GetView().width;
    {
        // While the guard lives, RunCommand refuses Zoom In and triggering the action directly
        // does nothing either; the width is compared only after the guard's scope ends.
        CBusyGuard guard;
        EXPECT_FALSE(frame()->RunCommand(Command::ZoomIn));
        frame()->FindCommand(Command::ZoomIn)->trigger();
    }
    EXPECT_EQ(child->GetDrawingObject()->GetView().width, before);
}

// The main window over freedesktop folders of the test's own (made before the window starts):
// a system that knows the DWG and DXF types, another program installed and the user's
// mimeapps.list naming it the handler of DWG files.
class AssociationMenu : public WindowTest {
protected:
    static constexpr const char* kUserList = "config/mimeapps.list";
    // The user list holds a comment, a line without a key and a foreign section, so restoring
    // proves the file comes back byte for byte, including the lines that name no handler.
    static constexpr const char* kOtherProgramList = "# by hand\n[Default Applications]\nimage/vnd.dwg=othercad.desktop;\n"
                                                     "not a key\n[X-Other]\nimage/vnd.dxf=x.desktop\n";

    struct Folders : XdgTestFolders {
        Folders() {
            // Each globs2 line is weight, MIME type and pattern, mapping the .dwg and .dxf
            // extensions to their types.
            write("system/mime/globs2", "50:image/vnd.dwg:*.dwg\n50:image/vnd.dxf:*.dxf\n");
            // Another program's desktop entry declaring itself a handler of the DWG type.
            write("system/applications/othercad.desktop",
                  "[Desktop Entry]\nType=Application\nName=OtherCAD\nExec=othercad %f\nMimeType=image/vnd.dwg;\n");
            write(kUserList, kOtherProgramList);
        }
    };

    // The one association entry of the Option menu ("Create" or "Restore"), by its text;
    // several or none say so.
    std::string associationEntry() {
        // Entries are recognised by the command stored in their action data, not by text, so a
        // translated entry is still found; the parenthesised results report a missing menu, no
        // entry or two entries.
        QMenu* option = frame()->FindMenu("MainMenuOption");
        if (!option) return "(no Option menu)";
        std::string found;
        for (QAction* action : option->actions()) {
            const Command id = Command(action->data().toInt());
            if (id != Command::CreateAssociation && id != Command::RestoreAssociation) continue;
            if (!found.empty()) return "(two entries)";
            found = action->text().toStdString();
        }
        return found.empty() ? "(no entry)" : found;
    }
    // GetAssociation fills the id, description and type for an extension; only the id of the
    // handler of DWG files is returned.
    static std::string dwgHandler() {
        std::string progId, description, mimeType;
        GetAssociation("dwg", progId, description, mimeType);
        return progId;
    }

    Folders folders_;
};

TEST_F(AssociationMenu, CreateAndRestoreSwapTheEntryAndSayWhatTheyDid) {
    EXPECT_EQ(associationEntry(), "&Create association");
    ASSERT_TRUE(frame()->RunCommand(Command::CreateAssociation));
    EXPECT_EQ(services.messages, std::vector<std::string>{"Create the file association successfully!"});
    // After creating, this program's desktop id handles DWG files, and the DXF association's
    // result holds this program's path.
    EXPECT_EQ(dwgHandler(), kTracemillDesktopId);
    std::string progId, description, mimeType;
    EXPECT_NE(GetAssociation("dxf", progId, description, mimeType).find(frame()->GetProgramPath()), std::string::npos);
    {
        // The handler in place before the change is saved under "OldFileType", so restoring knows
        // which desktop id to put back.
        CRegistryKey key;
        std::string saved;
        ASSERT_EQ(key.Open("OldFileType"), kRegSuccess);
        key.QueryString(saved, "dwgFileType");
        EXPECT_EQ(saved, "othercad.desktop");
    }
    settle();
    // The entry has switched to Restore once settle() has run after the command.
    EXPECT_EQ(associationEntry(), "&Restore association");
    // A drawing window's menus and another language keep the entry the state asks for.
    ASSERT_NE(open(fixtureCopy("a.dxf")), nullptr);
    settle();
    EXPECT_EQ(associationEntry(), "&Restore association");
    const std::filesystem::path language = folders_ / "zuordnung.lan";
    // The language file's first line is the language name, then key=value lines; only the Restore
    // entry is translated here.
    folders_.write("zuordnung.lan", "Deutsch\nMainMenuRestoreAssociated=Zuordnung &aufheben\n");
    LoadLanguageFile(language.string());
    frame()->RebuildMenuTexts();
    // Rebuilding the texts relabels the entry at once, keeping the Restore state the system asks
    // for.
    EXPECT_EQ(associationEntry(), "Zuordnung &aufheben");
    GetLanguageTable().Clear();
    frame()->RebuildMenuTexts();

    ASSERT_TRUE(frame()->RunCommand(Command::RestoreAssociation));
    EXPECT_EQ(services.messages.back(), "Restore the old file association successfully!");
    EXPECT_EQ(dwgHandler(), "othercad.desktop");
    // Restoring brings back the other program as DWG handler and the user's list exactly as
    // written, comment and foreign section included.
    EXPECT_EQ(folders_.read(kUserList), kOtherProgramList);
    settle();
    EXPECT_EQ(associationEntry(), "&Create association");
}

TEST_F(AssociationMenu, TheEntryFollowsChangesMadeOutsideTheWindow) {
    // Creating through the function directly, not the menu, leaves the menu unaware, so the entry
    // still offers Create.
    ASSERT_TRUE(RunCreateAssociation(frame()->GetProgramPath()).succeeded);
    EXPECT_EQ(associationEntry(), "&Create association") << "nothing rebuilt the entry yet";
    // The posted rebuild runs only once events are processed by settle(); OnRebuildAssociationMenu
    // below rebuilds immediately.
    frame()->PostRebuildAssociationMenu();
    settle();
    EXPECT_EQ(associationEntry(), "&Restore association");
    // Another program whose command holds this program's path after its first character.
    folders_.write("data/applications/wrapper.desktop",
                   "[Desktop Entry]\nType=Application\nName=Wrapper\nExec=wrap " + frame()->GetProgramPath() +
                       " %f\n");
    folders_.write(kUserList, "[Default Applications]\nimage/vnd.dwg=wrapper.desktop;\n");
    frame()->OnRebuildAssociationMenu();
    EXPECT_EQ(associationEntry(), "&Restore association");
    // Naming the other program as handler again turns the entry back to Create.
    folders_.write(kUserList, "[Default Applications]\nimage/vnd.dwg=othercad.desktop;\n");
    frame()->OnRebuildAssociationMenu();
    EXPECT_EQ(associationEntry(), "&Create association");
}

TEST_F(AssociationMenu, AFolderThatCannotBeWrittenShowsTheFailureAndChangesNothing) {
    // A plain file named "blocker" with XDG_DATA_HOME pointing below it, so creating the data
    // folders fails with "Not a directory".
    folders_.write("blocker", "a file, not a folder");
    ::setenv("XDG_DATA_HOME", (folders_ / "blocker/data").c_str(), 1);
    // The snapshot of all folders must be unchanged after the failure, and the failure message is
    // the only message.
    const auto before = folders_.snapshot();
    ASSERT_TRUE(frame()->RunCommand(Command::CreateAssociation));
    ASSERT_EQ(services.messages.size(), 1u);
    // rfind with position 0 succeeds only at the start, so this checks the message begins with the
    // failure text.
    EXPECT_EQ(services.messages[0].rfind("The file association could not be created; nothing was changed.\n", 0), 0u)
        << services.messages[0];
    EXPECT_NE(services.messages[0].find("Not a directory"), std::string::npos) << services.messages[0];
    settle();
    EXPECT_EQ(folders_.snapshot(), before);
    EXPECT_EQ(associationEntry(), "&Create association");

    std::filesystem::remove(folders_ / kUserList);
    // The user list is replaced by a folder of the same name, so it cannot be read as a file,
    // restoring fails, and the folders stay exactly as snapshotted.
    std::filesystem::create_directory(folders_ / kUserList);
    const auto unreadable = folders_.snapshot();
    ASSERT_TRUE(frame()->RunCommand(Command::RestoreAssociation));
    ASSERT_EQ(services.messages.size(), 2u);
    EXPECT_EQ(services.messages[1].rfind("The old file association could not be restored; nothing was changed.", 0), 0u)
        << services.messages[1];
    EXPECT_EQ(folders_.snapshot(), unreadable);
}

} // namespace
} // namespace tracemill::test
