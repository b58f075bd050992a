// The line a save tells of what its file leaves out: its lead-in ("left out"), then one item per
// kind of loss, each a count of what it counts with the kinds or names after it where they help,
// at most a few of those and the rest counted, the items in one order whatever order the writers
// told them in, at most 8 of them; an item the lead-in does not fit has its own.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit_fixture.h"
#include "toolkit/core/system_context.h"
#include "toolkit/write/left_out.h"
#include "toolkit/write/left_out_items.h"

namespace tracemill::test {
namespace {

using ToldByWarning = std::map<int, LeftOutCounts>;

// Twelve header variables, "$V01" to "$V12", once each.
LeftOutCounts twelveVariables() {
    LeftOutCounts names;
    for (int i = 1; i <= 12; ++i) names[(i < 10 ? "$V0" : "$V") + std::to_string(i)] = 1;
    return names;
}

// Ten object kinds "K0".."K9" of 10 objects less their number each.
LeftOutCounts tenKinds() {
    LeftOutCounts kinds;
    for (int i = 0; i < 10; ++i) kinds["K" + std::to_string(i)] = 10 - i;
    return kinds;
}

TEST(LeftOutLine, EachItemCountsWhatItToldAndNamesWhatHelps) {
    const struct {
        const char* what;
        ToldByWarning told;
        std::string line;
    } cases[] = {
        {"nothing", {}, ""},
        {"an item told with no subject", {{kWarningEntityLeftOut, {}}}, ""},
        {"a warning that is no item", {{97, {{"LAYER", 2}}}}, ""},
        {"entities, the kind with the most first", {{kWarningEntityLeftOut, {{"MTEXT", 1}, {"SPLINE", 2}}}},
         "left out 3 entities (2 SPLINE, 1 MTEXT)"},
        {"one entity", {{kWarningEntityLeftOut, {{"LINE", 1}}}}, "left out 1 entity (1 LINE)"},
        {"kinds past the listed ones counted", {{kWarningObjectLeftOut, tenKinds()}},
         "left out 55 objects (10 K0, 9 K1, 8 K2, 7 K3, 6 K4, 5 K5, 4 K6, 3 K7 and 2 more kinds)"},
        {"names past the listed ones counted", {{kWarningHeaderValueLeftOut, twelveVariables()}},
         "left out 12 header values ($V01, $V02, $V03, $V04, $V05, $V06, $V07, $V08 and 4 more)"},
        {"one header value", {{kWarningHeaderValueLeftOut, {{"$INSUNITS", 1}}}}, "left out 1 header value ($INSUNITS)"},
        {"dimension style values, told once a style", {{kWarningDimStyleValueLeftOut, {{"DIMDSEP", 2}, {"DIMADEC", 1}}}},
         "left out 3 dimension style values (DIMADEC, DIMDSEP)"},
        {"records of tables", {{kWarningTableRecordLeftOut, {{"APPID", 9}, {"DIMSTYLE", 1}}}},
         "left out 10 table records (9 APPID, 1 DIMSTYLE)"},
        {"lineweights of nouns", {{kWarningLineweightLeftOut, {{"layer", 3}, {"entity", 120}}}},
         "left out the lineweights of 120 entities and 3 layers"},
        {"extended data of one entity", {{kWarningXDataLeftOut, {{"entity", 1}}}}, "left out the extended data of 1 entity"},
        {"three nouns", {{kWarningXDataLeftOut, {{"entity", 2}, {"record", 1}, {"block", 4}}}},
         "left out the extended data of 4 blocks, 2 entities and 1 record"},
        {"the preview", {{kWarningPreviewLeftOut, {{"", 1}}}}, "left out the preview picture"},
        {"texts cut", {{kWarningTextCutToItsField, {{"", 2}}}}, "left out the ends of 2 texts (cut to what the file holds)"},
        {"groups of one object", {{kWarningGroupLeftOut, {{"XRECORD", 1}}}},
         "left out 1 group of XRECORD (the file cannot hold it as it is)"},
        {"references", {{kWarningReferenceToNoRecord, {{"", 1}}}},
         "left out the references to 1 record the drawing does not hold (written as none)"},
        {"inserts of blocks the drawing does not hold", {{kWarningInsertWithoutBlock, {{"INSERT", 2}}}},
         "left out 2 INSERT (the drawing does not hold their blocks)"},
        // True colours are not left out but written as colour indices: their item follows a
        // lead-in of its own, after the items the line's lead-in fits. It said "left out 12 true
        // colours written as their nearest colour index".
        {"true colours alone", {{kWarningTrueColourWritten, {{"LINE", 7}, {"LAYER", 5}}}},
         "written as colour indices: 12 true colours"},
        {"one true colour", {{kWarningTrueColourWritten, {{"LAYER", 1}}}}, "written as colour indices: 1 true colour"},
        {"true colours with other items, told before and after them",
         {{kWarningTrueColourWritten, {{"LINE", 2}}},
          {kWarningEntityLeftOut, {{"SPLINE", 1}}},
          {kWarningCharactersAsEscapes, {{"", 3}}},
          {kWarningShapeWithoutName, {{"SHAPE", 1}}}},
         "left out 1 entity (1 SPLINE); 1 SHAPE (no shape file found names their shapes); 3 texts with characters the "
         "file's code page lacks (written as \\U+ codes); written as colour indices: 2 true colours"},
        {"the items in the line's order, whatever their numbers",
         {{kWarningReferenceToNoRecord, {{"", 2}}},
          {kWarningPreviewLeftOut, {{"", 1}}},
          {kWarningHeaderValueLeftOut, {{"$COORDS", 1}}},
          {kWarningEntityLeftOut, {{"SPLINE", 1}}},
          {kWarningNameChanged, {{"LAYER", 1}}}},
         "left out 1 entity (1 SPLINE); the references to 2 records the drawing does not hold (written as none); 1 header "
         "value ($COORDS); the preview picture; the names of 1 LAYER (changed to names the file can hold)"},
    };
    for (const auto& c : cases) EXPECT_EQ(wrLeftOutLine(c.told), c.line) << c.what;
}

// A host's words for the line's own lead-in stand where "left out" stood; an item of a lead-in
// of its own keeps it.
TEST(LeftOutLine, AHostsLeadInStandsWhereLeftOutStood) {
    EXPECT_EQ(wrLeftOutLine({{kWarningPreviewLeftOut, {{"", 1}}}, {kWarningTrueColourWritten, {{"LINE", 3}}}}, "omis"),
              "omis the preview picture; written as colour indices: 3 true colours");
}

// A line holds at most 8 items, the first in the line's order; past 8 the last place counts the
// rest: saves of real drawings to the oldest versions told 9 or 10. The losses of a damaged
// drawing (its references to records it does not hold, inserts of blocks it does not hold) come
// early.
TEST(LeftOutLine, AtMostEightItemsTheRestCounted) {
    ToldByWarning told = {
        {kWarningEntityLeftOut, {{"SPLINE", 2}}},
        {kWarningObjectLeftOut, {{"XRECORD", 4}}},
        {kWarningTableRecordLeftOut, {{"APPID", 1}}},
        {kWarningHeaderValueLeftOut, {{"$INSUNITS", 1}}},
        {kWarningDimStyleValueLeftOut, {{"DIMDSEP", 1}}},
        {kWarningLineweightLeftOut, {{"entity", 3}}},
        {kWarningXDataLeftOut, {{"entity", 1}}},
        {kWarningPreviewLeftOut, {{"", 1}}},
    };
    EXPECT_EQ(wrLeftOutLine(told), "left out 2 entities (2 SPLINE); 4 objects (4 XRECORD); 1 table record (1 APPID); 1 "
                                   "header value ($INSUNITS); 1 dimension style value (DIMDSEP); the lineweights of 3 "
                                   "entities; the extended data of 1 entity; the preview picture")
        << "eight items, all told";
    told[kWarningNameChanged] = {{"LAYER", 2}};
    told[kWarningReferenceToNoRecord] = {{"", 5}};
    told[kWarningInsertWithoutBlock] = {{"INSERT", 1}};
    told[kWarningTrueColourWritten] = {{"LINE", 12}};
    EXPECT_EQ(wrLeftOutLine(told), "left out 2 entities (2 SPLINE); 1 INSERT (the drawing does not hold its block); the "
                                   "references to 5 records the drawing does not hold (written as none); 4 objects (4 "
                                   "XRECORD); 1 table record (1 APPID); 1 header value ($INSUNITS); 1 dimension style "
                                   "value (DIMDSEP); and 5 more")
        << "twelve items: seven, and the last place counts the other five";
    told.erase(kWarningEntityLeftOut);
    told.erase(kWarningObjectLeftOut);
    told.erase(kWarningTableRecordLeftOut);
    told.erase(kWarningHeaderValueLeftOut);
    EXPECT_EQ(wrLeftOutLine(told), "left out 1 INSERT (the drawing does not hold its block); the references to 5 records "
                                   "the drawing does not hold (written as none); 1 dimension style value (DIMDSEP); the "
                                   "lineweights of 3 entities; the extended data of 1 entity; the preview picture; the "
                                   "names of 2 LAYER (changed to names the file can hold); written as colour indices: 12 "
                                   "true colours")
        << "eight items with one of a lead-in of its own, all told";
}

// The tally counts the writers' warnings by item and subject (a warning without a subject under
// its item's), and hands every warning on to the callback installed before it.
class LeftOutTallyTest : public ToolkitTest {
protected:
    static std::vector<int>& heard() {
        static std::vector<int> numbers;
        return numbers;
    }
};

TEST_F(LeftOutTallyTest, CountsTheWarningsOfItsItemsAndHandsEveryWarningOn) {
    heard().clear();
    gSystemContext->warningCallback = [](int number) { heard().push_back(number); };
    {
        LeftOutTally tally;
        dbReportWarningAbout(kWarningEntityLeftOut, "SPLINE");
        dbReportWarningAbout(kWarningEntityLeftOut, "SPLINE");
        dbReportWarning(kWarningShapeWithoutName);
        dbReportWarningAbout(kWarningLineweightLeftOut, "layer");
        dbReportWarning(kWarningPreviewLeftOut);
        dbReportWarning(97);
        EXPECT_EQ(tally.notHeld(), (LeftOutCounts{{"SPLINE", 2}}));
        EXPECT_EQ(tally.shapesUnnamed(), (LeftOutCounts{{"SHAPE", 1}}));
        EXPECT_EQ(tally.kinds(), (LeftOutCounts{{"SHAPE", 1}, {"SPLINE", 2}}));
        EXPECT_EQ(tally.total(), 3);
        EXPECT_EQ(tally.count(kWarningPreviewLeftOut), 1);
        EXPECT_EQ(tally.text(), "left out 2 entities (2 SPLINE); 1 SHAPE (no shape file found names their shapes); the "
                                "lineweights of 1 layer; the preview picture");
        tally.clear();
        EXPECT_EQ(tally.text(), "");
    }
    EXPECT_EQ(heard(), (std::vector<int>{kWarningEntityLeftOut, kWarningEntityLeftOut, kWarningShapeWithoutName,
                                         kWarningLineweightLeftOut, kWarningPreviewLeftOut, 97}));
    gSystemContext->warningCallback = nullptr;
}

} // namespace
} // namespace tracemill::test
