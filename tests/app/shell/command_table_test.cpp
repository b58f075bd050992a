// The command table: menu texts and hints from the language file with their shortcut texts,
// and the enabling and ticking rules of the view commands as one table.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "app/services/language_texts.h"
#include "app/shell/command_table.h"
#include "app/shell/view_command_rules.h"
#include "test_paths.h"

namespace tracemill {
namespace {

// The lambda flags the first neighbouring pair whose ids do not strictly rise, so finding none
// means the rows are sorted and no id repeats. The loop then compares addresses, so it passes only
// when FindCommandRow returns a pointer to that very row of the sequence GetCommandRows gave, not
// to an equal row elsewhere.
TEST(CommandTable, IsSortedByIdWithOneEntryEach) {
    const auto texts = GetCommandRows();
    EXPECT_TRUE(std::adjacent_find(texts.begin(), texts.end(),
                                   [](const CommandRow& a, const CommandRow& b) { return a.id >= b.id; }) ==
                texts.end());
    for (const CommandRow& text : texts) EXPECT_EQ(FindCommandRow(text.id), &text) << text.id;
}

// Each layout names only commands that can stand there: a menu entry a command the main
// window runs with a menu text, a toolbar button one with an image; every command the main
// window runs with a menu text stands somewhere; no key runs two commands.
TEST(CommandTable, LayoutsNameOnlyCommandsThatCanStandThereAndKeysAreUnique) {
    // Gathers every command that some menu layout or the toolbar shows, so the row loop below can
    // require each placeable command to be in it.
    std::set<Command> placed;
    // walk is a std::function so that the lambda can call itself for submenus; an ASSERT inside it
    // ends only the current walk call, not the whole test.
    std::function<void(const MenuLayout&)> walk = [&](const MenuLayout& layout) {
        ASSERT_NE(layout.key, nullptr);
        for (const MenuItem& item : layout.items) {
            switch (item.kind) {
            case MenuItem::Kind::Submenu: walk(*item.submenu); break;
            // A recent-files item stands for all kRecentFileCommands recent-file commands, so each
            // is counted as placed even though none is an Entry.
            case MenuItem::Kind::RecentFiles:
                for (int i = 0; i < kRecentFileCommands; ++i) placed.insert(RecentFileCommand(i));
                break;
            // One association item counts as placing both the create and the restore command.
            case MenuItem::Kind::Association:
                placed.insert(Command::CreateAssociation);
                placed.insert(Command::RestoreAssociation);
                break;
            // An entry must have a row with both a handler and a menu key; otherwise the layout
            // names a command that cannot stand in a menu.
            case MenuItem::Kind::Entry: {
                const CommandRow* row = FindCommandRow(item.command);
                ASSERT_NE(row, nullptr) << item.command << " in " << layout.key;
                EXPECT_NE(row->handler, nullptr) << item.command << " in " << layout.key;
                EXPECT_NE(row->menuKey, nullptr) << item.command << " in " << layout.key;
                placed.insert(item.command);
                break;
            }
            // Separators and the open-windows list name no command, so they add nothing to placed.
            case MenuItem::Kind::Separator:
            case MenuItem::Kind::OpenWindows: break;
            }
        }
    };
    for (const MenuLayout* layout : GetFrameMenuBar()) walk(*layout);
    for (const MenuLayout* layout : GetDrawingMenuBar()) walk(*layout);
    // Context menus are walked too, so a command found only there still counts as placed.
    for (const MenuLayout* layout : {&GetOrbitContextMenu(), &GetPickContextMenu(), &GetCanvasContextMenu()})
        walk(*layout);
    // Command::None entries are skipped and need no row; every other toolbar command must have an
    // image and a handler.
    for (Command command : GetMainToolbarLayout()) {
        if (command == Command::None) continue;
        const CommandRow* row = FindCommandRow(command);
        ASSERT_NE(row, nullptr) << command;
        EXPECT_TRUE(row->icon.has_value()) << command << " on the toolbar without an image";
        EXPECT_NE(row->handler, nullptr) << command;
        placed.insert(command);
    }
    // The map is keyed by scope and key text together, so the same key may run different commands
    // in different scopes but only one command within a scope.
    std::map<std::pair<KeyScope, std::string>, Command> keyOwners;
    for (const CommandRow& row : GetCommandRows()) {
        // Only a row that has a handler and either a menu text or an image must be placed; a row
        // lacking either may stand nowhere.
        if (row.handler && (row.menuKey || row.icon)) {
            EXPECT_TRUE(placed.contains(row.id)) << row.id << " stands nowhere";
        }
        // A language key without a default text, or a default text without a key, fails here.
        EXPECT_EQ(row.hintKey == nullptr, row.hintDefault == nullptr) << row.id;
        EXPECT_EQ(row.menuKey == nullptr, row.menuDefault == nullptr) << row.id;
        if (!row.keys) continue;
        // keys is split on commas with no trimming, so a row with keys "A,B" claims "A" and "B",
        // while "A, B" would claim " B" with its space.
        std::stringstream keys(row.keys);
        for (std::string key; std::getline(keys, key, ',');) {
            // emplace leaves the map unchanged when the pair already exists, and owner then points
            // at the earlier row, which the failure message names.
            const auto [owner, added] = keyOwners.emplace(std::pair{row.keyScope, key}, row.id);
            EXPECT_TRUE(added) << key << " runs " << owner->second << " and " << row.id;
        }
    }
}

// Clearing the language table makes the built-in defaults apply. The expected texts show the
// shortcut text joined after a tab, as in "&Open...\tCtrl+O".
TEST(CommandTable, MenuTextsFollowTheLanguageAndKeepTheirShortcutTexts) {
    GetLanguageTable().Clear();
    EXPECT_EQ(GetCommandMenuText(Command::FileOpen), "&Open...\tCtrl+O");
    EXPECT_EQ(GetCommandMenuText(Command::ZoomIn), "Zoom &In\tI");
    EXPECT_EQ(GetCommandMenuText(Command::Recover), "&Recover...");
    EXPECT_EQ(GetCommandMenuText(Command::ZoomExtents), "zoom &Extents\tE") << "the main menu's spelling";
    EXPECT_EQ(GetCommandMenuText(Command::RotateView), "R&otate view...");
    // A recent-file command and an id with no row both give an empty menu text.
    EXPECT_EQ(GetCommandMenuText(Command::RecentFile1), "") << "recent entries take the recent list's texts";
    EXPECT_EQ(GetCommandMenuText(Command{12345}), "");

    // With the file loaded, a translated text keeps its shortcut suffix, and a key the file lacks
    // falls back to its default text.
    LoadLanguageFile(test::testDataDir() / "shell" / "german_menus.lan");
    EXPECT_EQ(GetCommandMenuText(Command::FileOpen), "Ö&ffnen...\tCtrl+O");
    EXPECT_EQ(GetCommandMenuText(Command::ZoomOut), "Ver&kleinern\tU");
    EXPECT_EQ(GetCommandMenuText(Command::ZoomIn), "Zoom &In\tI") << "a key the file lacks keeps its default";
    EXPECT_EQ(GetCommandHint(Command::ZoomOut), "Verkleinert die Ansicht");
    EXPECT_EQ(GetCommandHint(Command::ZoomIn), "Zoom in");
    EXPECT_EQ(GetCommandMenuText(Command::Pan), "&Verschieben\tP") << "the line after an over-long one is read";
    // The table is cleared again so that tests run after this one see the defaults.
    GetLanguageTable().Clear();
}

// Each context below is a copy of open with a few fields changed, so every case differs from open
// only in what it sets.
TEST(ViewCommandRules, EnableAndTickAsTheStateAsks) {
    ViewCommandContext none;  // no drawing
    ViewCommandContext open{.open = true, .tool = 1, .colorMode = 3, .ucsIconState = 1};
    ViewCommandContext picking = open;
    picking.pickWindow = true;
    ViewCommandContext orbiting = open;
    orbiting.orbit = true;
    orbiting.canZoomPrevious = true;
    ViewCommandContext paper = open;
    paper.modelSpace = false;
    paper.canZoomPrevious = true;
    ViewCommandContext originIcon = open;
    originIcon.ucsIconState = 3;
    ViewCommandContext iconOff = open;
    iconOff.ucsIconState = 0;
    iconOff.colorMode = 1;
    iconOff.tool = 5;

    // context is a reference to one of the locals above, which outlive the cases array.
    struct Case {
        const char* state;
        const ViewCommandContext& context;
        Command id;
        ViewCommandState expected;
    };
    // Each expected state is brace-initialized from its leading members; a shorter list leaves the
    // remaining members at their default values.
    const Case cases[] = {
        {"none", none, Command::ZoomIn, {false, true, false}},
        {"none", none, Command::ZoomExtents, {false}},
        {"none", none, Command::Redraw, {true}},
        {"none", none, Command::Close, {true}},
        {"none", none, Command::ViewTop, {false}},
        {"none", none, Command::UcsIconOrigin, {false, true, false}},
        {"open", open, Command::ZoomWindow, {true, true, true}},
        {"open", open, Command::ZoomIn, {true, true, false}},
        {"open", open, Command::ZoomPrevious, {false}},
        {"open", open, Command::Colors256, {true, true, true}},
        {"open", open, Command::BlackWhite, {true, true, false}},
        {"open", open, Command::DynamicView3d, {true, true, false}},
        {"open", open, Command::UcsIconOn, {true, true, true}},
        {"open", open, Command::UcsIconOrigin, {true, true, false}},
        {"picking", picking, Command::ZoomIn, {false, true, false}},
        {"picking", picking, Command::Pan, {false, true, false}},
        {"picking", picking, Command::ViewNeIso, {false}},
        {"picking", picking, Command::DynamicView3d, {false, true, false}},
        {"picking", picking, Command::ZoomExtents, {true}},
        {"orbiting", orbiting, Command::ZoomOut, {false, true, false}},
        {"orbiting", orbiting, Command::ZoomPrevious, {false}},
        {"orbiting", orbiting, Command::DynamicView3d, {true, true, true}},
        {"orbiting", orbiting, Command::ViewFront, {true}},
        {"paper", paper, Command::ViewFront, {false}},
        {"paper", paper, Command::DynamicView3d, {false, true, false}},
        {"paper", paper, Command::ZoomPrevious, {true}},
        {"paper", paper, Command::ZoomIn, {true, true, false}},
        {"origin icon", originIcon, Command::UcsIconOn, {true, true, true}},
        {"origin icon", originIcon, Command::UcsIconOrigin, {true, true, true}},
        {"icon off", iconOff, Command::UcsIconOn, {true, true, false}},
        {"icon off", iconOff, Command::UcsIconOrigin, {false, true, false}},
        {"icon off", iconOff, Command::BlackWhite, {true, true, true}},
        {"icon off", iconOff, Command::ZoomIn, {true, true, true}},
    };
    // Every listed command must be one that GetViewCommandState handles, so the ASSERT stops the
    // loop at the first command it does not handle.
    for (const Case& c : cases) {
        ViewCommandState state;
        ASSERT_TRUE(GetViewCommandState(c.id, c.context, &state)) << c.id;
        EXPECT_EQ(state, c.expected) << c.state << ", command " << c.id;
    }
    // For a command that is not a view command, the call returns false.
    ViewCommandState untouched;
    EXPECT_FALSE(GetViewCommandState(Command::FileOpen, open, &untouched));
}

// Traced from the expectations: from state 0, turning the icon on gives 3 when the flag is true
// and 1 when it is false, and from 1 or 3 it gives 0. The origin command swaps 1 and 3 and leaves
// 0 as 0. Preset views map ViewFront to 0, ViewTop to 4 and the two iso views to 8 and 9, and a
// command without a preset gives -1.
TEST(ViewCommandRules, UcsIconOnKeepsTheOriginChoiceAndOriginNeedsAShownIcon) {
    EXPECT_EQ(UcsIconStateAfterOn(0, true), 3);
    EXPECT_EQ(UcsIconStateAfterOn(0, false), 1);
    EXPECT_EQ(UcsIconStateAfterOn(1, true), 0);
    EXPECT_EQ(UcsIconStateAfterOn(3, false), 0);
    EXPECT_EQ(UcsIconStateAfterOrigin(1), 3);
    EXPECT_EQ(UcsIconStateAfterOrigin(3), 1);
    EXPECT_EQ(UcsIconStateAfterOrigin(0), 0);
    EXPECT_EQ(PresetViewOfCommand(Command::ViewFront), 0);
    EXPECT_EQ(PresetViewOfCommand(Command::ViewTop), 4);
    EXPECT_EQ(PresetViewOfCommand(Command::ViewNeIso), 8);
    EXPECT_EQ(PresetViewOfCommand(Command::ViewNwIso), 9);
    EXPECT_EQ(PresetViewOfCommand(Command::Redraw), -1);
}

} // namespace
} // namespace tracemill
