/*
 * Checks the page size table against the names it shows: its thirteen rows in list order, that
 * each row's width, height and unit agree with the numbers and unit read back out of its name, and
 * that the index lookup gives a row only for indexes inside the table. The two helpers split a
 * name into words and turn width or height words into a number, and the second test compares those
 * numbers with the row's fields.
 */
#include "app/shell/page_size_table.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace tracemill {
namespace {

// A size of a row's name from its words: {"594"} or {"8", "1/2"}.
double NameNumber(const std::vector<std::string_view>& words) {
    // Adds up the words, so {"8", "1/2"} gives 8 + 1/2 = 8.5. A word that std::from_chars cannot
    // read leaves its variable at 0 and adds nothing.
    double value = 0;
    for (std::string_view word : words) {
        const size_t slash = word.find('/');
        if (slash == std::string_view::npos) {
            double whole = 0;
            std::from_chars(word.data(), word.data() + word.size(), whole);
            value += whole;
        } else {
            int numerator = 0, denominator = 1;
            std::from_chars(word.data(), word.data() + slash, numerator);
            std::from_chars(word.data() + slash + 1, word.data() + word.size(), denominator);
            value += double(numerator) / denominator;
        }
    }
    return value;
}

// Splits at each single space: "A4 210 x 297 mm" gives {"A4", "210", "x", "297", "mm"}. Two spaces
// in a row give an empty word.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    for (size_t start = 0; start < text.size();) {
        // When no space follows, find returns npos and std::min clamps it to the text's end, so
        // the last word runs to the end.
        const size_t end = std::min(text.find(' ', start), text.size());
        words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

TEST(PageSizeTable, ListsTheThirteenPagesInListOrder) {
    const std::vector<std::string_view> names = {
        "A1 594 x 840 mm",   "A2 420 x 594 mm",   "A3 297 x 420 mm",        "A4 210 x 297 mm",
        "A5 148 x 210 mm",   "B2 514 x 728 mm",   "B3 364 x 514 mm",        "B4 257 x 364 mm",
        "B5 182 x 257 mm",   "US B 11 x 17 inch", "US C 17 x 22 inch",      "Letter 8 1/2 x 11 inch",
        "Index Card 5 x 8 inch"};
    // The size is checked first, so the loop below never reads past either list.
    ASSERT_EQ(PageSizeTable().size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(PageSizeTable()[i].name, names[i]) << "row " << i;
}

// Each row's numbers and unit are the ones its name shows (the lists show the name, the
// dialogs take the numbers): "<paper> W x H mm|inch", with W of "8 1/2" for 8.5.
TEST(PageSizeTable, EveryRowHoldsTheSizeAndUnitItsNameShows) {
    for (const PageSize& page : PageSizeTable()) {
        SCOPED_TRACE(std::string(page.name));
        const std::vector<std::string_view> words = Words(page.name);
        // The word "x" divides the width words from the height words. A name without it stops this
        // row's checks.
        const auto by = std::find(words.begin(), words.end(), "x");
        ASSERT_NE(by, words.end());
        const std::string_view unit = words.back();
        ASSERT_TRUE(unit == "mm" || unit == "inch");
        EXPECT_EQ(page.unit, unit == "mm" ? kPageSizeMm : kPageSizeInch);
        // The height is every word between "x" and the unit: {"11"} in "Letter 8 1/2 x 11 inch".
        EXPECT_DOUBLE_EQ(page.height, NameNumber({by + 1, words.end() - 1}));
        // The width is the number before "x", with its fraction word when it has one.
        auto widthStart = by - 1;
        // In "Letter 8 1/2 x 11 inch" the word before "x" is "1/2", so the start steps back to "8"
        // and the width comes to 8.5. Only one whole word before a fraction is taken.
        if (widthStart->find('/') != std::string_view::npos) --widthStart;
        EXPECT_DOUBLE_EQ(page.width, NameNumber({widthStart, by}));
        // Every row is upright: its width is less than its height.
        EXPECT_LT(page.width, page.height);
    }
}

// Indexes -1, 13 and 1000 fall outside the thirteen rows and give null. 0, 3 and 12 give the
// first, fourth and last rows.
TEST(PageSizeTable, RowOfAListSelection) {
    struct Case {
        int index;
        const char* name;  // null: no row
    } const cases[] = {
        {-1, nullptr}, {0, "A1 594 x 840 mm"}, {3, "A4 210 x 297 mm"},
        {12, "Index Card 5 x 8 inch"}, {13, nullptr}, {1000, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const PageSize* row = PageSizeRow(c.index);
        if (!c.name) {
            EXPECT_EQ(row, nullptr);
            continue;
        }
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->name, c.name);
    }
    // Row 11 is the Letter row, whose width "8 1/2" is held as 8.5 in inches.
    EXPECT_EQ(PageSizeRow(11)->width, 8.5);
    EXPECT_EQ(PageSizeRow(11)->unit, kPageSizeInch);
}

} // namespace
} // namespace tracemill
