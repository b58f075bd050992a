/*
 * Tests of the language texts. LoadBytes parses the text of a language file into key/text pairs,
 * GetLanguageTable holds the one shared table that LookupText reads, LoadLanguageFile fills that
 * table from disk, and FormatLanguageText fills %s and %d placeholders with arguments. The fixture
 * clears the shared table before and after each test, so each one starts from the built-in English
 * texts. The first line of a loaded text is the language name and yields no pair, which is why
 * every case is loaded after such a line.
 */
#include "app/services/language_texts.h"

#include <gtest/gtest.h>
#include <string>

#include "app/shell/command_table.h"
#include "temp_folder.h"

namespace tracemill {
namespace {

using namespace std::string_literals;

// Each test starts and ends with the built-in English texts.
class LanguageTexts : public ::testing::Test {
protected:
    // Clearing in both SetUp and TearDown keeps one test's loaded texts out of every other test,
    // whatever order the tests run in.
    void SetUp() override { GetLanguageTable().Clear(); }
    void TearDown() override { GetLanguageTable().Clear(); }
};

// The key is trimmed on both sides, while the text keeps its leading blanks and loses its trailing
// ones. An empty text is stored as one blank, and only the first "=" splits the line. A line whose
// first non-blank characters are "//" is a comment, but "/a" is a key. "%%" becomes "%", a lone
// "%" becomes CR LF, and "\n" becomes LF, so "%%%" gives "%" and then CR LF.
TEST_F(LanguageTexts, LinesOfALanguageFile) {
    struct Case {
        const char* line;
        const char* key;  // null: the line stores nothing
        std::string text; // as stored
    } const cases[] = {
        {"Key=", "Key", " "},
        {"Key = Text", "Key", " Text"},
        {"  Padded\t=  Text  \t", "Padded", "  Text"},
        {"=Text", nullptr, ""},
        {"NoEqualsSign", nullptr, ""},
        {"   \t  ", nullptr, ""},
        {"  = Text", nullptr, ""},
        {"a=b=c", "a", "b=c"},
        {"// a=b", nullptr, ""},
        {"   //a=b", nullptr, ""},
        {"/a=b", "/a", "b"},
        {"Rate=50%%", "Rate", "50%"},
        {"Lines=Two%Lines", "Lines", "Two\r\nLines"},
        {"Feed=A\\nB", "Feed", "A\nB"},
        {"Three=%%%", "Three", "%\r\n"},
        {"Format=%%d of %%s", "Format", "%d of %s"},
        {"Percent=%%%%", "Percent", "%%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case loads into its own local table, so pairs from one case never reach the next.
        LanguageTable table;
        table.LoadBytes(std::string("Language name\n") + c.line + "\n");
        if (!c.key) {
            EXPECT_EQ(table.Size(), 0u);
            continue;
        }
        ASSERT_EQ(table.Size(), 1u);
        EXPECT_EQ(table.Key(0), c.key);
        EXPECT_EQ(table.Text(0), c.text);
    }
}

TEST_F(LanguageTexts, LookupFallsBackToTheDefault) {
    // Keys match without regard to case. An empty or single-blank text, or a missing key, gives
    // the default, and a null default gives "". When "Title" and "TITLE" both appear, they are one
    // key.
    GetLanguageTable().LoadBytes("English\nOkCaption=Fine\nEmpty=\nBlank= \nTitle=One\nTITLE=Two\n");
    EXPECT_EQ(LookupText("OkCaption", "Ok"), "Fine");
    EXPECT_EQ(LookupText("okcaption", "Ok"), "Fine") << "keys match without regard to case";
    EXPECT_EQ(LookupText("Empty", "Default"), "Default") << "an empty text stands for the default";
    EXPECT_EQ(LookupText("Blank", "Default"), "Default") << "so does a lone blank";
    EXPECT_EQ(LookupText("Missing", "Default"), "Default");
    EXPECT_EQ(LookupText("Missing", nullptr), "");

    // The last line of a key wins; the key keeps its first spelling and place.
    const LanguageTable& table = GetLanguageTable();
    // The four pairs are OkCaption, Empty, Blank and Title, because TITLE merged into Title at
    // index 3.
    ASSERT_EQ(table.Size(), 4u);
    EXPECT_EQ(table.Key(3), "Title");
    EXPECT_EQ(table.Text(3), "Two");
    EXPECT_EQ(LookupText("title", nullptr), "Two");
}

// CR LF, LF, a NUL byte and runs of blank lines must all give the same three pairs, since the name
// line and the comment line store none. The "s" suffix makes "\0" a one-byte std::string rather
// than an empty C string.
TEST_F(LanguageTexts, LineEndsLoadTheSamePairs) {
    const std::string lines[] = {"Deutsch", "OkCaption=Gut", "// comment", "CancelCaption=Abbrechen", "a=b=c"};
    const std::string endings[] = {"\r\n", "\n", "\0"s, "\r\n\r\n\n"};
    std::vector<std::pair<std::string, std::string>> first;
    for (const std::string& ending : endings) {
        std::string file;
        for (const std::string& line : lines) file += line + ending;
        LanguageTable table;
        table.LoadBytes(file);
        std::vector<std::pair<std::string, std::string>> pairs;
        for (size_t i = 0; i < table.Size(); ++i) pairs.emplace_back(table.Key(i), table.Text(i));
        EXPECT_EQ(pairs.size(), 3u);
        if (first.empty())
            first = pairs;
        else
            EXPECT_EQ(pairs, first);
    }
}

// LoadLanguageFile stores every text as UTF-8: a file that is valid UTF-8 is kept as it is, and
// any other file is converted from Windows-1252.
TEST_F(LanguageTexts, FilesInUtf8AndWindows1252) {
    const test::TempFolder folder;
    // "Schließen" and "Größe" in UTF-8, and the same words with the euro sign in
    // Windows-1252 (not valid UTF-8, so read as Windows-1252).
    LoadLanguageFile(folder.write("utf8.lan", "Deutsch\nClose=Schlie\xC3\x9F" "en\nSize=Gr\xC3\xB6\xC3\x9F" "e\n"));
    EXPECT_EQ(LookupText("Close", "Close"), "Schlie\xC3\x9F" "en");
    EXPECT_EQ(LookupText("Size", "Size"), "Gr\xC3\xB6\xC3\x9F" "e");

    LoadLanguageFile(folder.write("cp1252.lan", "Deutsch\nClose=Schlie\xDF" "en\nPrice=5 \x80\nQuote=\x93" "a\x94\n"));
    EXPECT_EQ(LookupText("Close", "Close"), "Schlie\xC3\x9F" "en");
    EXPECT_EQ(LookupText("Price", ""), "5 \xE2\x82\xAC");
    EXPECT_EQ(LookupText("Quote", ""), "\xE2\x80\x9C" "a" "\xE2\x80\x9D");
    // Size came only from the first file, so after a second load its lookup falls back to the
    // default.
    EXPECT_EQ(LookupText("Size", "Size"), "Size") << "loading again replaces the whole table";

    // A leading UTF-8 byte order mark is skipped, so "Deutsch" is still taken as the name line and
    // Key is the only pair.
    LoadLanguageFile(folder.write("bom.lan", "\xEF\xBB\xBF" "Deutsch\nKey=Wert\n"));
    EXPECT_EQ(GetLanguageTable().Size(), 1u);
    EXPECT_EQ(LookupText("Key", ""), "Wert");

    // Loading a missing file empties the table rather than keeping the texts from the last file.
    LoadLanguageFile(folder / "missing.lan");
    EXPECT_EQ(GetLanguageTable().Size(), 0u) << "a missing file leaves the built-in texts";
    EXPECT_EQ(LookupText("Key", "Default"), "Default");
}

// Built-in English hints are given for known commands, and "" for numbers that name none. Loading
// the MainMenuOpenHistory key changes the hint of every recent-file command, and
// ChildMenuPrintHint changes the hints of both print commands. ZoomIn has no key in the table, so
// it keeps its English text.
TEST_F(LanguageTexts, CommandHints) {
    EXPECT_EQ(GetCommandHint(Command::FileOpen), "Open existing drawing file");
    EXPECT_EQ(GetCommandHint(Command::Help), "Show help");
    EXPECT_EQ(GetCommandHint(Command::PrintHint), GetCommandHint(Command::Print)) << "both print commands share one text";
    EXPECT_EQ(GetCommandHint(Command{32785}), "");
    EXPECT_EQ(GetCommandHint(Command{0}), "");
    EXPECT_EQ(GetCommandHint(Command{99999}), "");

    GetLanguageTable().LoadBytes("Deutsch\nMainMenuOpenHistory=Datei öffnen\nChildMenuPrintHint=Drucken\n");
    for (int i = 0; i < kRecentFileCommands; ++i)
        EXPECT_EQ(GetCommandHint(RecentFileCommand(i)), "Datei öffnen") << RecentFileCommand(i);
    EXPECT_EQ(GetCommandHint(Command::PrintHint), "Drucken");
    EXPECT_EQ(GetCommandHint(Command::Print), "Drucken");
    EXPECT_EQ(GetCommandHint(Command::ZoomIn), "Zoom in");
}

// Each %s or %d takes the next argument in turn, and "%%" gives "%". Any other "%" sequence, and
// any placeholder left without an argument, stays as written, so "%s %s %s" with one argument
// gives "one %s %s". Argument text is copied and never scanned again, so "%s%n" passes through
// unchanged.
TEST_F(LanguageTexts, PlaceholdersAreFilledWithoutPrintf) {
    struct Case {
        const char* text;
        std::initializer_list<std::string_view> arguments;
        const char* result;
    } const cases[] = {
        {"Linetype %s is already loaded.", {"DASHED"}, "Linetype DASHED is already loaded."},
        {"%d / %d %s", {"1", "3", "Regenerating"}, "1 / 3 Regenerating"},
        {"50% and %%s", {"x"}, "50% and %s"},
        {"%s %s %s", {"one"}, "one %s %s"},
        {"%n%x%p%s", {"name"}, "%n%x%pname"},
        {"%", {"x"}, "%"},
        {"no placeholder", {"x"}, "no placeholder"},
        {"%s", {"%s%n"}, "%s%n"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatLanguageText(c.text, c.arguments), c.result) << c.text;
}

// A language file may hold any placeholder in a text that the program fills with arguments:
// every such text is looked up and filled, and nothing reads an argument that is not there.
TEST_F(LanguageTexts, HostileTextsOfEveryTextWithArguments) {
    struct TextWithArguments {
        const char* key;
        const char* englishDefault;
        std::initializer_list<std::string_view> arguments;
    } const texts[] = {
        {"ImportPenSetsOverWritePrompt", "The pen sets \"%s\" already exists, overwrite it?", {"Plotter"}},
        {"LtypeLoadInquireText", "Linetype %s is already loaded. Reload it?", {"DASHED"}},
    };
    for (const TextWithArguments& t : texts) {
        SCOPED_TRACE(t.key);
        // The English default must use its first argument, which shows as that argument appearing
        // in the filled text.
        EXPECT_NE(FormatLanguageText(LookupText(t.key, t.englishDefault), t.arguments).find(*t.arguments.begin()),
                  std::string::npos)
            << "the default takes its argument";
        // Each "%%" in the file line is stored as "%", so the stored text is full of placeholders
        // that would be dangerous for printf, including %n and a huge width.
        GetLanguageTable().LoadBytes(std::string("Hostile\n") + t.key + "=%%s%%s%%s%%n%%d%%x %%99999999s %%ls\n");
        const std::string text = LookupText(t.key, t.englishDefault);
        EXPECT_EQ(text, "%s%s%s%n%d%x %99999999s %ls");
        const std::string filled = FormatLanguageText(text, t.arguments);
        // Only the first %s takes the single argument. Every later placeholder, whatever its form,
        // has no argument left and stays literal.
        EXPECT_EQ(filled, std::string(*t.arguments.begin()) + "%s%s%n%d%x %99999999s %ls");
    }
}

} // namespace
} // namespace tracemill
