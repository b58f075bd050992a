// The user's mimeapps.list is edited line by line: what no change touches stays byte for byte.
#include "app/shell/mime_apps_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tracemill {
namespace {

// Keys are matched case-insensitively, so "IMAGE/VND.DWG" answers a lookup of "image/vnd.dwg".
// Blanks round the '=' and each ';' are dropped, and so is the empty item after a trailing ';'.
// Keys in any group but [Default Applications] are not read. An empty value still counts as a
// default that names nothing, and of two lines for one key the later wins.
TEST(MimeAppsList, ReadsTheDefaultOfTheDefaultGroupOnly) {
    const MimeAppsList list("[Added Associations]\nimage/vnd.dwg=added.desktop;\n"
                            "[Default Applications]\nIMAGE/VND.DWG = first.desktop ; second.desktop;\n"
                            "image/vnd.dxf=\nimage/png=a.desktop\nimage/png=last.desktop\n");
    EXPECT_EQ(list.GetDefault("image/vnd.dwg"), (std::vector<std::string>{"first.desktop", "second.desktop"}));
    EXPECT_TRUE(list.GetDefault("image/vnd.dxf").empty());
    EXPECT_TRUE(list.HasDefault("image/vnd.dxf"));
    EXPECT_EQ(list.GetDefault("image/png"), std::vector<std::string>{"last.desktop"}); // the last line holds
    EXPECT_FALSE(list.HasDefault("image/gif"));
    // AnyDefaultNames looks in the default group only: added.desktop appears just under [Added
    // Associations], so it is not found.
    EXPECT_TRUE(list.AnyDefaultNames("second.desktop"));
    EXPECT_FALSE(list.AnyDefaultNames("added.desktop"));
}

// One row of the table: the text before, the edit run on it, and the whole text expected after.
// The texts are compared as a whole, so any byte changed outside the edit fails the row.
struct EditCase {
    const char* name;
    const char* before;
    std::function<void(MimeAppsList&)> edit;
    const char* after;
};

// The rows pin down where lines go. A new key goes straight after the group's last key line, ahead
// of the blank line and comment that follow it. A missing group is added at the end, keeping the
// file's lack of a final newline. An empty file gets a newline after each line. A replaced line
// keeps its own "\r\n" end. Duplicates collapse to the first one's place, and lines that are not
// key lines, or that sit outside the group, are kept.
const EditCase kEditCases[] = {
    {"SetAddsAfterTheGroupsLastKey",
     "# mine\n[Default Applications]\ntext/plain=ed.desktop;\n\n# later\n[Other]\nx=y\n",
     [](MimeAppsList& l) { l.SetDefault("image/vnd.dwg", "tracemill.desktop"); },
     "# mine\n[Default Applications]\ntext/plain=ed.desktop;\nimage/vnd.dwg=tracemill.desktop;\n\n# later\n[Other]\nx=y\n"},
    {"SetAddsTheGroupAtTheEnd", "[Added Associations]\nimage/png=a.desktop;",
     [](MimeAppsList& l) { l.SetDefault("image/vnd.dwg", "t.desktop"); },
     "[Added Associations]\nimage/png=a.desktop;\n[Default Applications]\nimage/vnd.dwg=t.desktop;"},
    {"SetMakesAnEmptyFile", "", [](MimeAppsList& l) { l.SetDefault("image/vnd.dxf", "t.desktop"); },
     "[Default Applications]\nimage/vnd.dxf=t.desktop;\n"},
    {"SetReplacesInPlaceWithTheLinesEnd",
     "[Default Applications]\r\nimage/vnd.dwg = other.desktop;b.desktop\r\ntext/plain=ed.desktop\r\n",
     [](MimeAppsList& l) { l.SetDefault("image/vnd.dwg", "t.desktop"); },
     "[Default Applications]\r\nimage/vnd.dwg=t.desktop;\r\ntext/plain=ed.desktop\r\n"},
    {"SetLeavesOneLineOfDuplicates",
     "[Default Applications]\nimage/vnd.dwg=a.desktop\nx=y\nimage/vnd.dwg=b.desktop\n",
     [](MimeAppsList& l) { l.SetDefault("image/vnd.dwg", "t.desktop"); },
     "[Default Applications]\nimage/vnd.dwg=t.desktop;\nx=y\n"},
    {"RemoveThenSetReturnsToItsPlace",
     "[Default Applications]\nimage/vnd.dwg=other.desktop;\ntext/plain=ed.desktop;\n",
     [](MimeAppsList& l) {
         // The expected text has the line back above text/plain, not after the group's last key,
         // so a remove followed by a set of the same value changes nothing.
         l.RemoveDefault("image/vnd.dwg");
         l.SetDefault("image/vnd.dwg", "other.desktop");
     },
     "[Default Applications]\nimage/vnd.dwg=other.desktop;\ntext/plain=ed.desktop;\n"},
    {"RemoveKeepsOtherGroupsAndMalformedLines",
     "garbage before any group\n[Default Applications]\n=no key\nno equals sign\n[broken\n"
     "image/vnd.dwg=t.desktop;\n  # indented comment \n[Added Associations]\nimage/vnd.dwg=t.desktop;",
     [](MimeAppsList& l) { EXPECT_TRUE(l.RemoveDefault("image/vnd.dwg")); },
     "garbage before any group\n[Default Applications]\n=no key\nno equals sign\n[broken\n"
     "  # indented comment \n[Added Associations]\nimage/vnd.dwg=t.desktop;"},
    {"RemoveOfATypeWithoutDefaultChangesNothing", "[Default Applications]\nimage/png=a.desktop",
     [](MimeAppsList& l) { EXPECT_FALSE(l.RemoveDefault("image/vnd.dwg")); },
     "[Default Applications]\nimage/png=a.desktop"},
    {"SetAfterALastLineWithoutItsEndKeepsThatLine", "[Default Applications]\nimage/png=a.desktop",
     [](MimeAppsList& l) {
         // The set must add a newline after the last line, which has none; the remove must take
         // that newline away again for the text to come back unchanged.
         l.SetDefault("image/vnd.dwg", "t.desktop");
         l.RemoveDefault("image/vnd.dwg");
     },
     "[Default Applications]\nimage/png=a.desktop"},
};

// Parameterised fixture: each row of kEditCases runs as its own test.
class MimeAppsListEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(MimeAppsListEdits, KeepWhatTheyDoNotChange) {
    const EditCase& row = GetParam();
    MimeAppsList list(row.before);
    row.edit(list);
    EXPECT_EQ(list.Text(), row.after);
}

// Each row's name becomes its test's name, so names must be unique and be valid gtest names
// (letters, digits and underscores).
INSTANTIATE_TEST_SUITE_P(Rows, MimeAppsListEdits, ::testing::ValuesIn(kEditCases),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tracemill
