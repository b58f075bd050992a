/*
 * Tests the reading of linetype definition files and the copy of one definition into a drawing's
 * linetype record. ReadLinetypeFile on a stream returns the entries it accepts, each with a name,
 * description, alignment letter, element lengths and pattern length. On a path it also reports why
 * a file could not be read, and then leaves the caller's entries unchanged. FillLinetypeRecord
 * overwrites a record's pattern from an entry but keeps the record's handle, flags and text area.
 */
#include "app/shell/linetype_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "toolkit/core/default_records.h"

namespace tracemill {
namespace {

using namespace std::string_literals;

// A comparable copy of an entry that keeps only its first elementCount elements, so the lists
// compare by the values the file gave and ignore the rest of the storage.
struct Listed {
    std::string name;
    std::string description;
    std::vector<double> elements;
    double patternLength;
};

// Every entry must carry alignment 'A'. The comments case writes its pattern line as "a,0,-.25"
// and still passes, so a lowercase letter is stored as 'A'.
std::vector<Listed> listed(const std::string& text) {
    std::istringstream file(text);
    std::vector<Listed> result;
    for (const LinetypeFileEntry& e : ReadLinetypeFile(file)) {
        EXPECT_EQ(e.alignment, 'A');
        result.push_back({e.name, e.description,
                          std::vector<double>(e.elements.begin(), e.elements.begin() + e.elementCount), e.patternLength});
    }
    return result;
}

struct LinCase {
    const char* what;
    std::string text;
    std::vector<Listed> expected;
};

// The pattern length is the sum of the absolute element lengths, e.g. .5 and -.25 give 0.75. A
// header whose next line is not an "A," pattern line is dropped, as in BLANK, FIRST and END, while
// the entries around it stay.
TEST(LinetypeFile, WhatAFileLists) {
    // Only the first fifteen numbers are kept, so the expected pattern length is 1+2+…+15 = 120.
    const std::string twenty = "A,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20";
    const std::string longDescription(300, 'd');
    std::string longPattern;
    // The line holds 1.5 followed by a hundred -0.5 fields; fifteen are kept, giving 1.5 + 14 ×
    // 0.5 = 8.5.
    for (int i = 0; i < 100; ++i) longPattern += ",-0.5";
    // A field is read from its leading decimal number or else counts as 0. "x" and "--1" give 0,
    // ".5abc" gives .5 and "+2" gives 2, so ODD totals 2.5. An overflowing number such as 1
    // followed by 400 zeros also gives 0, as do "inf", "nan" and "0x10".
    const LinCase cases[] = {
        {"a dashed line", "*DASHED,Dashed __ __\nA,.5,-.25\n", {{"DASHED", "Dashed __ __", {0.5, -0.25}, 0.75}}},
        {"the description ends at the second comma", "*DASHED,Dashed,more,still more\nA,.5\n",
         {{"DASHED", "Dashed", {0.5}, 0.5}}},
        {"twenty numbers keep fifteen", "*MANY,many\n" + twenty + "\n",
         {{"MANY", "many", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 120}}},
        {"a bracketed element lists nothing for its linetype",
         "*BEFORE,b\nA,1\n*GAS,gas\nA,.5,-.2,[\"GAS\",STANDARD,S=.1],-.25\n*AFTER,a\nA,-2\n",
         {{"BEFORE", "b", {1}, 1}, {"AFTER", "a", {-2}, 2}}},
        {"a blank before the alignment letter", "*BLANK,b\n A,.5\n*NEXT,n\nA,0\n", {{"NEXT", "n", {0}, 0}}},
        {"blanks before a header are removed", "  \t*INDENTED,i\r\nA,.25,-.125\r\n", {{"INDENTED", "i", {0.25, -0.125}, 0.375}}},
        {"comments and empty lines", ";; a comment\n\n*DOT,dots\n\na,0,-.25\n;*NOT,listed\nA,1\n",
         {{"DOT", "dots", {0, -0.25}, 0.25}}},
        {"a header without a comma has no description", "*BARE\nA,1,-1\n", {{"BARE", "", {1, -1}, 2}}},
        {"an empty name is left out", "*,nameless\nA,1\n*  ,blank\nA,1\n*OK,ok\nA,1\n", {{"OK", "ok", {1}, 1}}},
        {"a field without a number is a dot", "*ODD,odd\nA,x,.5abc,+2,--1\n", {{"ODD", "odd", {0, 0.5, 2, 0}, 2.5}}},
        {"infinities and hexadecimal numbers are no numbers", "*INF,inf\nA,inf,nan,0x10,1e999\n",
         {{"INF", "inf", {0, 0, 0, 0}, 0}}},
        {"a line that is neither swallows the next", "junk\n*LOST,lost\nA,1\n;\n*KEPT,kept\nA,1\n",
         {{"KEPT", "kept", {1}, 1}}},
        {"a header at the end of the file", "*END,end", {}},
        {"a header followed by another header", "*FIRST,f\n*SECOND,s\nA,1\n", {}},
        {"lines of any length", "*LONG," + longDescription + "\nA,1.5" + longPattern + "\n",
         {{"LONG", longDescription, {1.5, -.5, -.5, -.5, -.5, -.5, -.5, -.5, -.5, -.5, -.5, -.5, -.5, -.5, -.5}, 8.5}}},
        {"a number beyond a double is none", "*HUGE,h\nA,1" + std::string(400, '0') + ",2\n", {{"HUGE", "h", {0, 2}, 2}}},
        {"an empty file", "", {}},
    };
    for (const LinCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Listed> got = listed(c.text);
        // ASSERT rather than EXPECT, so that the index loop below never reads past the shorter
        // list.
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, c.expected[i].name);
            EXPECT_EQ(got[i].description, c.expected[i].description);
            EXPECT_EQ(got[i].elements, c.expected[i].elements);
            // The lengths are sums of parsed decimal fractions, so they are compared within a few
            // ulps rather than exactly.
            EXPECT_DOUBLE_EQ(got[i].patternLength, c.expected[i].patternLength);
        }
    }
}

// A 600-character name and a 700-character description are both cut to their first 511 characters.
TEST(LinetypeFile, NamesAndDescriptionsKeep511Characters) {
    const std::string name(600, 'N'), description(700, 'd');
    std::istringstream file("*" + name + "," + description + "\nA,1\n");
    const std::vector<LinetypeFileEntry> entries = ReadLinetypeFile(file);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, name.substr(0, 511));
    EXPECT_EQ(entries[0].description, description.substr(0, 511));
}

// A file in a fresh folder, removed with the object.
class LinFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id is part of the folder name, so concurrent test processes do not write
        // into each other's folder.
        folder_ = std::filesystem::temp_directory_path() / ("lin-files-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    // remove_all also removes the file whose permissions were taken away, since deleting a file
    // needs write permission on its folder and not on the file itself.
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = folder_ / name;
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    std::filesystem::path folder_;
};

// Every case that fails must leave the caller's vector exactly as it was before the call.
TEST_F(LinFiles, FilesThatCannotBeReadLeaveTheEntriesAlone) {
    const std::vector<LinetypeFileEntry> before{LinetypeFileEntry{"KEPT", "kept", 'A', 1.0, 1, {1.0}}};
    struct Case {
        const char* what;
        std::string path;
        LinetypeFileError error;
    };
    const std::string unreadable = write("unreadable.lin", "*A,a\nA,1\n");
    std::filesystem::permissions(unreadable, std::filesystem::perms::none);
    // Root opens files whatever their permissions. If the file still opens, the unreadable case
    // expects None instead of Unreadable.
    const bool rootReadsAnything = std::ifstream(unreadable).good();
    // A folder is reported as Missing. The NUL bytes in the late case follow more than 5000 bytes
    // of comment lines and are still found, so the binary check looks beyond the start of the
    // file.
    const Case cases[] = {
        {"missing", (folder_ / "missing.lin").string(), LinetypeFileError::Missing},
        {"a folder", folder_.string(), LinetypeFileError::Missing},
        {"binary", write("binary.lin", "*A,a\nA,1\n\x01\x02\x00\xff"s), LinetypeFileError::Binary},
        {"NUL bytes late in the file", write("late.lin", std::string(5000, ';') + "\n\0\0"s), LinetypeFileError::Binary},
        {"unreadable", unreadable, rootReadsAnything ? LinetypeFileError::None : LinetypeFileError::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<LinetypeFileEntry> entries = before;
        EXPECT_EQ(ReadLinetypeFile(c.path, &entries), c.error);
        // With None the file was read, so the entries are not compared with the old ones.
        if (c.error != LinetypeFileError::None) {
            EXPECT_EQ(entries, before);
        }
    }

    // A text file with a DOS end-of-file mark reads.
    std::vector<LinetypeFileEntry> entries = before;
    // CRLF line ends and a trailing 0x1A byte still read as text. The single resulting entry shows
    // that the file's entries replaced KEPT rather than being appended.
    EXPECT_EQ(ReadLinetypeFile(write("dos.lin", "*DASHED,Dashed\r\nA,.5,-.25\r\n\x1a"), &entries), LinetypeFileError::None);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "DASHED");
}

// Every field starts from a value that differs from what the entry would give, so the test can
// tell which fields the copy overwrites and which it keeps.
TEST(LinetypeFile, ARecordTakesTheEntrysPatternAndKeepsItsOwnIdentity) {
    LinetypeRecord record;
    dbInitLinetypeRecord(record);
    record.name = "OLD";
    record.handle = Handle(0x2A);
    record.flags = 64;
    record.textArea = "kept";
    // Four dashes, all filled with non-default values, where the entry has three, so the fourth
    // and later dashes must be reset as well.
    record.dashCount = 4;
    for (LinetypeDash& dash : record.dashes) {
        dash.length = 9.0;
        dash.shapeNumber = 3;
        dash.scale = 2.0;
        dash.rotation = 1.0;
        dash.offset = {1.0, 2.0};
        dash.style = Handle(7);
        dash.complexFlags = 2;
    }
    std::istringstream file("*NEW,New one\nA,.5,-.25,0\n");
    const std::vector<LinetypeFileEntry> entries = ReadLinetypeFile(file);
    ASSERT_EQ(entries.size(), 1u);
    FillLinetypeRecord(entries[0], record);
    EXPECT_EQ(record.name, "NEW");
    EXPECT_EQ(record.description, "New one");
    EXPECT_EQ(record.dashCount, 3);
    // 0.75 is |.5| + |-.25| + |0|, compared exactly because each of these values is exact in
    // binary.
    EXPECT_EQ(record.patternLength, 0.75);
    EXPECT_EQ(record.handle, Handle(0x2A));
    EXPECT_EQ(record.flags, 64);
    EXPECT_EQ(record.alignment, 'A');
    EXPECT_EQ(record.textArea, "kept");
    const double lengths[] = {0.5, -0.25, 0.0};
    // Every dash slot is checked, not just the first dashCount. The first three take the entry's
    // lengths and the rest get length 0, all with scale 1 and every other field at its default.
    for (size_t i = 0; i < record.dashes.size(); ++i) {
        SCOPED_TRACE(i);
        LinetypeDash plain;
        plain.length = i < 3 ? lengths[i] : 0.0;
        plain.scale = 1.0;
        EXPECT_EQ(record.dashes[i], plain);
    }
}

} // namespace
} // namespace tracemill
