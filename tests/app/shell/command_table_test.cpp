// The command table: menu texts and hints from the language file with their shortcut texts,
// and the enabling and ticking rules of the view commands as one table.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/services/language_texts.h"
#include "app/shell/command_hints.h"
#include "app/shell/view_command_rules.h"
#include "test_paths.h"

namespace tracemill {
namespace {

TEST(CommandTable, IsSortedByIdWithOneEntryEach) {
    const auto texts = GetCommandTexts();
    EXPECT_TRUE(std::adjacent_find(texts.begin(), texts.end(),
                                   [](const CommandText& a, const CommandText& b) { return a.id >= b.id; }) ==
                texts.end());
    for (const CommandText& text : texts) EXPECT_EQ(FindCommandText(text.id), &text) << text.id;
}

TEST(CommandTable, MenuTextsFollowTheLanguageAndKeepTheirShortcutTexts) {
    GetLanguageTable().Clear();
    EXPECT_EQ(GetCommandMenuText(32783), "&Open...\tCtrl+O");
    EXPECT_EQ(GetCommandMenuText(32786), "Zoom &In\tI");
    EXPECT_EQ(GetCommandMenuText(32882), "&Revocer...");
    EXPECT_EQ(GetCommandMenuText(32791), "zoom &Extents\tE") << "the main menu's spelling";
    EXPECT_EQ(GetCommandMenuText(32872), "R&otate view...");
    EXPECT_EQ(GetCommandMenuText(32847), "") << "recent entries take the recent list's texts";
    EXPECT_EQ(GetCommandMenuText(12345), "");

    LoadLanguageFile(test::testDataDir() / "shell" / "german_menus.lan");
    EXPECT_EQ(GetCommandMenuText(32783), "Ö&ffnen...\tCtrl+O");
    EXPECT_EQ(GetCommandMenuText(32787), "Ver&kleinern\tU");
    EXPECT_EQ(GetCommandMenuText(32786), "Zoom &In\tI") << "a key the file lacks keeps its default";
    EXPECT_EQ(GetCommandHint(32787), "Verkleinert die Ansicht");
    EXPECT_EQ(GetCommandHint(32786), "Zoom in");
    EXPECT_EQ(GetCommandMenuText(32789), "&Verschieben\tP") << "the line after an over-long one is read";
    GetLanguageTable().Clear();
}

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

    struct Case {
        const char* state;
        const ViewCommandContext& context;
        int id;
        ViewCommandState expected;
    };
    const Case cases[] = {
        {"none", none, kCommandZoomIn, {false, true, false}},
        {"none", none, kCommandZoomExtents, {false}},
        {"none", none, kCommandRedraw, {true}},
        {"none", none, kCommandClose, {true}},
        {"none", none, kCommandViewTop, {false}},
        {"none", none, kCommandUcsIconOrigin, {false, true, false}},
        {"open", open, kCommandZoomWindow, {true, true, true}},
        {"open", open, kCommandZoomIn, {true, true, false}},
        {"open", open, kCommandZoomPrevious, {false}},
        {"open", open, kCommand256Colors, {true, true, true}},
        {"open", open, kCommandBlackWhite, {true, true, false}},
        {"open", open, kCommand3dDynamicView, {true, true, false}},
        {"open", open, kCommandUcsIconOn, {true, true, true}},
        {"open", open, kCommandUcsIconOrigin, {true, true, false}},
        {"picking", picking, kCommandZoomIn, {false, true, false}},
        {"picking", picking, kCommandPan, {false, true, false}},
        {"picking", picking, kCommandViewNeIso, {false}},
        {"picking", picking, kCommand3dDynamicView, {false, true, false}},
        {"picking", picking, kCommandZoomExtents, {true}},
        {"orbiting", orbiting, kCommandZoomOut, {false, true, false}},
        {"orbiting", orbiting, kCommandZoomPrevious, {false}},
        {"orbiting", orbiting, kCommand3dDynamicView, {true, true, true}},
        {"orbiting", orbiting, kCommandViewFront, {true}},
        {"paper", paper, kCommandViewFront, {false}},
        {"paper", paper, kCommand3dDynamicView, {false, true, false}},
        {"paper", paper, kCommandZoomPrevious, {true}},
        {"paper", paper, kCommandZoomIn, {true, true, false}},
        {"origin icon", originIcon, kCommandUcsIconOn, {true, true, true}},
        {"origin icon", originIcon, kCommandUcsIconOrigin, {true, true, true}},
        {"icon off", iconOff, kCommandUcsIconOn, {true, true, false}},
        {"icon off", iconOff, kCommandUcsIconOrigin, {false, true, false}},
        {"icon off", iconOff, kCommandBlackWhite, {true, true, true}},
        {"icon off", iconOff, kCommandZoomIn, {true, true, true}},
    };
    for (const Case& c : cases) {
        ViewCommandState state;
        ASSERT_TRUE(GetViewCommandState(c.id, c.context, &state)) << c.id;
        EXPECT_EQ(state, c.expected) << c.state << ", command " << c.id;
    }
    ViewCommandState untouched;
    EXPECT_FALSE(GetViewCommandState(32783, open, &untouched));
}

TEST(ViewCommandRules, UcsIconOnKeepsTheOriginChoiceAndOriginNeedsAShownIcon) {
    EXPECT_EQ(UcsIconStateAfterOn(0, true), 3);
    EXPECT_EQ(UcsIconStateAfterOn(0, false), 1);
    EXPECT_EQ(UcsIconStateAfterOn(1, true), 0);
    EXPECT_EQ(UcsIconStateAfterOn(3, false), 0);
    EXPECT_EQ(UcsIconStateAfterOrigin(1), 3);
    EXPECT_EQ(UcsIconStateAfterOrigin(3), 1);
    EXPECT_EQ(UcsIconStateAfterOrigin(0), 0);
    EXPECT_EQ(PresetViewOfCommand(kCommandViewFront), 0);
    EXPECT_EQ(PresetViewOfCommand(kCommandViewTop), 4);
    EXPECT_EQ(PresetViewOfCommand(kCommandViewNeIso), 8);
    EXPECT_EQ(PresetViewOfCommand(kCommandViewNwIso), 9);
    EXPECT_EQ(PresetViewOfCommand(kCommandRedraw), -1);
}

} // namespace
} // namespace tracemill
