/*
 * Tests the text parser through the fixture's parse and parseRecords helpers, reading the results
 * back through parser(), at<T>(index) and the captured message text. They cover which header
 * versions are read, how records are numbered and references resolved, how broken or hostile
 * records are reported while reading goes on, how subtype blocks are numbered and shared, and
 * which messages the diagnostic switches add. The switches live in satSwitches(), which is shared
 * by every parse, so the switch test resets them before each row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>

#include "sat_test_support.h"
#include "toolkit/acis/geometry/geometry_tolerances.h"
#include "toolkit/acis/kernel_diagnostics.h"
#include "toolkit/acis/sat/acis_attrib.h"
#include "toolkit/acis/sat/acis_point.h"
#include "toolkit/acis/sat/acis_spl_sur.h"
#include "toolkit/acis/sat/acis_spline.h"
#include "toolkit/acis/sat/acis_topology.h"
#include "toolkit/acis/sat/sat_switches.h"

namespace tracemill {
namespace {

using test::SatParserTest;
using test::satHeader;

// One body in the version-400 form: four references, no further fields, closed by the older end
// marker. Rows of the later versions write their own body with the extra fields those versions
// hold.
constexpr const char* kOneBody = "body $-1 $-1 $-1 $-1 #\nEnd-of-ACIS-data\n";

// Each row gives a whole text and the result parse must return. Versions 103 to 600, 20800, 21500,
// 21800 and 22300 are read, and the numbers just outside them are refused. The version-700 row has
// no body yet is refused for its version, so the version is judged before any record is looked
// for.
TEST_F(SatParserTest, TheHeaderDecidesTheResult) {
    const struct {
        const char* name;
        std::string text;
        int result;
    } rows[] = {
        {"version 400, one body", satHeader(400) + kOneBody, satParser::kParsed},
        {"version 103, no strings", "103 0 1 0\n" + std::string(kOneBody), satParser::kParsed},
        {"version 600", satHeader(600) + kOneBody, satParser::kParsed},
        {"version 601", satHeader(601) + kOneBody, satParser::kUnsupportedVersion},
        {"version 102", "102 0 1 0\n" + std::string(kOneBody), satParser::kUnsupportedVersion},
        {"version 700", "700 0 1 0 @7 unknown\n", satParser::kUnsupportedVersion},
        {"version 20800", satHeader(20800) + "body $-1 -1 $-1 $-1 $-1 $-1 #\nEnd-of-ACIS-data\n", satParser::kParsed},
        {"version 21500", satHeader(21500) + "body $-1 -1 $-1 $-1 $-1 $-1 #\nEnd-of-ACIS-data\n", satParser::kParsed},
        {"version 21800", satHeader(21800) + "body $-1 -1 $-1 $-1 $-1 $-1 #\nEnd-of-ASM-data\n", satParser::kParsed},
        {"version 20799", satHeader(20799) + kOneBody, satParser::kUnsupportedVersion},
        {"version 21501", satHeader(21501) + kOneBody, satParser::kUnsupportedVersion},
        {"version 21700", satHeader(21700) + kOneBody, satParser::kUnsupportedVersion},
        {"version 21801", satHeader(21801) + kOneBody, satParser::kUnsupportedVersion},
        {"version 22300", satHeader(22300) + "body $-1 -1 $-1 $-1 $-1 $-1 #\nEnd-of-ASM-data\n", satParser::kParsed},
        {"version 22299", satHeader(22299) + kOneBody, satParser::kUnsupportedVersion},
        {"version 22301", satHeader(22301) + kOneBody, satParser::kUnsupportedVersion},
        {"no text at all", "", satParser::kHeaderUnreadable},
        {"three numbers", "400 0 1", satParser::kHeaderUnreadable},
        {"a word for the record count", "400 many 1 0\n", satParser::kHeaderUnreadable},
        {"strings cut short", "400 0 1 0\n7 Testing 9 Trace", satParser::kHeaderUnreadable},
        {"resolutions missing", "400 0 1 0\n7 Testing 9 Tracemill 4 date 1 1e-6\n", satParser::kHeaderUnreadable},
        {"no body", satHeader(400) + "point $-1 1 2 3 #\n", satParser::kNoBody},
        {"nothing after the header", satHeader(400), satParser::kNoBody},
    };
    // Each row parses a new text; SCOPED_TRACE names the row in any failure.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(parse(row.text), row.result);
    }
}

// Version 601 is refused in the table above; setForce(true) reads it anyway and leaves exactly one
// warning, counted by messageCount.
TEST_F(SatParserTest, AVersionOutsideTheRangeIsReadWhenForced) {
    const std::string text = satHeader(601) + kOneBody;
    satParser forced(text);
    forced.setForce(true);
    EXPECT_EQ(forced.parse(), satParser::kParsed);
    EXPECT_EQ(forced.bodyCount(), 1);
    EXPECT_EQ(messages.text(), "+++ Warning: Forcing a parse of unsupported version: 601\n");
    EXPECT_EQ(forced.messageCount(), 1);
    // A parser reads its text once.
    EXPECT_EQ(forced.parse(), satParser::kNoText);
}

// Records are numbered from 0 in order, and a sequence number moves the numbering; every
// reference is set, whether its record came before or after it.
TEST_F(SatParserTest, RecordsAreNumberedAndReferencesResolved) {
    // The indices work out as follows: body 0, lump 1, shell 2; "-7" moves the point to 7 and the
    // next point to 8; "-5" puts the face at 5 and the vertex after it at 6; "-9" puts the last
    // vertex at 9. Nothing takes 3 or 4. The shell's $5 points forwards, the lump's $0 backwards.
    ASSERT_EQ(parseRecords(400,
                           "body $-1 $1 $-1 $-1 #\n"
                           "lump $-1 $-1 $2 $0 #\n"
                           "shell $-1 $-1 $-1 $5 $-1 $1 #\n"
                           "-7 point $-1 1 2 3 #\n"
                           "point $-1 4 5 6 #\n"
                           "-5 face $-1 $-1 $-1 $2 $-1 $-1 forward single #\n"
                           "vertex $-1 $-1 $8 #\n"
                           "-9 vertex $-1 $-1 $40 #\n"),
              satParser::kParsed);
    EXPECT_EQ(messages.text(), "");
    acis_Body* body = at<acis_Body>(0);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->lump(), at<acis_Lump>(1));
    EXPECT_EQ(at<acis_Lump>(1)->body(), body);                   // backwards
    EXPECT_EQ(at<acis_Shell>(2)->face(), at<acis_Face>(5));      // forwards
    EXPECT_EQ(at<acis_Face>(5)->shell(), at<acis_Shell>(2));
    ASSERT_NE(at<acis_Point>(7), nullptr);
    ASSERT_NE(at<acis_Point>(8), nullptr);
    EXPECT_EQ(at<acis_Point>(8)->position(), aPoint(4, 5, 6));
    EXPECT_EQ(at<acis_Vertex>(6)->point(), at<acis_Point>(8));
    EXPECT_EQ(at<acis_Vertex>(6)->position(), aPoint(4, 5, 6));
    // A reference to an index that holds nothing (3, 4, 40) stays null.
    EXPECT_EQ(parser().entityAt(3), nullptr);
    EXPECT_EQ(at<acis_Vertex>(9)->point(), nullptr);
    EXPECT_EQ(at<acis_Vertex>(7), nullptr);  // index 7 is the point
    // Eight records made eight entities, and the index after the last record, 9, is 10.
    EXPECT_EQ(parser().entitiesMade(), 8);
    EXPECT_EQ(parser().currentIndex(), 10);
}

// A reference keeps its target only when the target is of the kind the field names.
TEST_F(SatParserTest, AReferenceToARecordOfAnotherKindStaysNull) {
    // The body's fields and two of the face's name records of the wrong kind: $3 is a lump, $2 a
    // face, $1 a point, $0 a body. The lump's $0 is a body, so that reference is kept.
    ASSERT_EQ(parseRecords(400,
                           "body $3 $2 $-1 $2 #\n"
                           "point $-1 0 0 0 #\n"
                           "face $-1 $-1 $1 $-1 $-1 $0 forward single #\n"
                           "lump $-1 $-1 $-1 $0 #\n"),
              satParser::kParsed);
    acis_Body* body = at<acis_Body>(0);
    EXPECT_EQ(body->attribute(), nullptr);  // a lump is no attribute
    EXPECT_EQ(body->lump(), nullptr);       // a face is no lump
    EXPECT_EQ(body->transform(), nullptr);
    acis_Face* face = at<acis_Face>(2);
    EXPECT_EQ(face->loop(), nullptr);     // a point is no loop
    EXPECT_EQ(face->surface(), nullptr);  // a body is no surface
    EXPECT_EQ(at<acis_Lump>(3)->body(), body);
}

// firstBody gives the body read last, and nextBody walks back to the first read, then null.
// Calling firstBody again restarts the walk.
TEST_F(SatParserTest, BodiesComeLastFirst) {
    ASSERT_EQ(parseRecords(400, "body $-1 $-1 $-1 $-1 #\npoint $-1 0 0 0 #\nbody $-1 $-1 $-1 $-1 #\n"),
              satParser::kParsed);
    EXPECT_EQ(parser().bodyCount(), 2);
    EXPECT_EQ(parser().firstBody(), at<acis_Body>(2));
    EXPECT_EQ(parser().nextBody(), at<acis_Body>(0));
    EXPECT_EQ(parser().nextBody(), nullptr);
    EXPECT_EQ(parser().firstBody(), at<acis_Body>(2));
}

// A header that counts no records still works: the table grows as records come.
TEST_F(SatParserTest, ATextOfMoreRecordsThanItsHeaderCounts) {
    // A header count of 0 with 450 records: body at 0 and points 1 to 449, each at x = its index.
    std::string records = "body $-1 $-1 $-1 $-1 #\n";
    for (int i = 1; i < 450; ++i) records += "point $-1 " + std::to_string(i) + " 0 0 #\n";
    // satHeader's second argument is the record count the header states.
    ASSERT_EQ(parse(satHeader(400, 0) + records), satParser::kParsed);
    EXPECT_GE(parser().tableSize(), 450);
    for (int i = 1; i < 450; ++i) ASSERT_NE(at<acis_Point>(i), nullptr) << i;
    EXPECT_EQ(at<acis_Point>(449)->position(), aPoint(449, 0, 0));
    EXPECT_EQ(parser().entitiesMade(), 450);
}

TEST_F(SatParserTest, TheModelBoxSpansThePointsAndReadingSetsTheCoincidenceTolerance) {
    {
        // A parser that has read nothing keeps the default box, from -1 to 1, with no point in it.
        satParser empty("");
        EXPECT_FALSE(empty.modelBox().hasPoint);
        EXPECT_EQ(empty.modelBox().bounds[0], -1.0);
        EXPECT_EQ(empty.modelBox().bounds[5], 1.0);
    }
    ASSERT_EQ(parseRecords(400, "body $-1 $-1 $-1 $-1 #\npoint $-1 5 6 7 #\npoint $-1 -2 10 7.5 #\n"), satParser::kParsed);
    const ModelBox& box = parser().modelBox();
    EXPECT_TRUE(box.hasPoint);
    // The bounds hold x, y and z as min/max pairs. The points (5, 6, 7) and (-2, 10, 7.5) give x
    // -2 to 5, y 6 to 10 and z 7 to 7.5.
    const double expected[6] = {-2, 5, 6, 10, 7, 7.5};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(box.bounds[i], expected[i]) << i;
    // The shared tolerance is read after the parse to show that reading sets it.
    EXPECT_EQ(geometryTolerances().coincTol, 0.007);
}

// Subtype blocks are numbered in the order of their braces, nested ones too; "ref n" shares
// block n.
TEST_F(SatParserTest, SubtypeReferencesShareEarlierBlocks) {
    const std::string surface = "exactsur nubs 1 1 open open none none 2 2 0 1 1 1 0 1 1 1 0 0 0 1 0 0 0 1 0 1 1 0";
    // Numbering by braces: record 1 opens block 0 and record 3's unknown block is 1, with its
    // nested block 2. "ref" blocks make no new block, so three are counted. Record 6 asks for
    // block 3, which does not exist, and record 7 for -1.
    ASSERT_EQ(parseRecords(400, "body $-1 $-1 $-1 $-1 #\n"
                                "spline-surface $-1 forward { " + surface + " } I I I I #\n"
                                "spline-surface $-1 reversed { ref 0 } I I I I #\n"
                                "spline-surface $-1 forward { unknownsur 1 2 { " + surface + " } } I I I I #\n"
                                "spline-surface $-1 forward { ref 2 } I I I I #\n"
                                "spline-surface $-1 forward { ref 1 } I I I I #\n"
                                "spline-surface $-1 forward { ref 3 } I I I I #\n"
                                "spline-surface $-1 forward { ref -1 } I I I I #\n"),
              satParser::kParsed);
    EXPECT_EQ(messages.text(), "");
    EXPECT_EQ(parser().refMgr().count(), 3);
    const acis_spl_sur* first = at<acis_Spline>(1)->splineData();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->surface(), nullptr);
    EXPECT_EQ(at<acis_Spline>(2)->splineData(), first);
    // The reversed sense of record 2 is kept even though it shares the data of record 1.
    EXPECT_EQ(at<acis_Spline>(2)->sense(), 1);
    EXPECT_EQ(at<acis_Spline>(3)->splineData(), nullptr);  // an unknown name: no subtype
    const acis_spl_sur* nested = at<acis_Spline>(4)->splineData();
    ASSERT_NE(nested, nullptr);  // the block inside the unknown one
    EXPECT_NE(nested, first);
    EXPECT_EQ(at<acis_Spline>(5)->splineData(), nullptr);  // block 1 holds nothing
    EXPECT_EQ(at<acis_Spline>(6)->splineData(), nullptr);  // beyond the blocks
    EXPECT_EQ(at<acis_Spline>(7)->splineData(), nullptr);
    // The ranges after each block are read as the unbounded ones they are.
    double bound = 0.0;
    for (int i = 1; i <= 7; ++i) EXPECT_FALSE(at<acis_Spline>(i)->vRange().upper(bound)) << i;
}

// An unknown record is skipped with the blocks inside it (which still take their numbers), a
// record with a field too many or too few is reported and skipped, and reading goes on.
TEST_F(SatParserTest, BrokenRecordsAreReportedAndReadingGoesOn) {
    // Indices: body 0, the unknown record 1 (skipped, its two blocks numbered 0 and 1), the point
    // with an extra word 2, the short point 3, then "-9 $4", where a reference stands in the place
    // of the name, and the last point at 10.
    ASSERT_EQ(parseRecords(400,
                           "body $-1 $-1 $-1 $-1 #\n"
                           "mystery-record $-1 1 2 { exactsur nullbs 0 } { more } words #\n"
                           "point $-1 1 2 3 extra #\n"
                           "point $-1 1 2 #\n"
                           "-9 $4 point $-1 0 0 0 #\n"
                           "point $-1 4 5 6 #\n"),
              satParser::kParsed);
    // The extra word and the "#" read where z should be both stop at a missing '#', and "$4" in
    // the name's place is a bad tag. Neither the reported records nor the bad tag count as
    // skipped; only the unknown record does.
    EXPECT_EQ(messages.text(),
              "*** ERROR: Syntax error at sequence number 2: Expected '#'\n"
              "*** ERROR: Syntax error at sequence number 3: Expected '#'\n"
              "*** ERROR: Syntax error at sequence number 9: Bad tag\n");
    EXPECT_EQ(parser().messageCount(), 3);
    EXPECT_EQ(parser().skippedRecords(), 1);
    EXPECT_EQ(parser().entityAt(1), nullptr);
    EXPECT_EQ(parser().refMgr().count(), 2);
    // A record cut short keeps what it read.
    ASSERT_NE(at<acis_Point>(2), nullptr);
    EXPECT_EQ(at<acis_Point>(2)->position(), aPoint(1, 2, 3));
    // The point cut short still makes an entity, though which coordinates it got is not checked.
    ASSERT_NE(at<acis_Point>(3), nullptr);
    EXPECT_EQ(parser().entityAt(9), nullptr);
    ASSERT_NE(at<acis_Point>(10), nullptr);
    EXPECT_EQ(at<acis_Point>(10)->position(), aPoint(4, 5, 6));
}

TEST_F(SatParserTest, TheEndOfTheTextInsideARecordEndsTheParse) {
    // An unknown record whose block is still open at the end of the text gives only the
    // end-of-text message, and the records before it stay.
    ASSERT_EQ(parseRecords(400, "body $-1 $-1 $-1 $-1 #\npoint $-1 1 2 3 #\nmystery $-1 { exactsur 1 2"),
              satParser::kParsed);
    EXPECT_EQ(messages.text(), "*** ERROR: Unexpected EOF in satParser::skipToEndOfEntity\n");
    EXPECT_NE(at<acis_Point>(1), nullptr);
    // A point that ends early first misses its '#' and then runs into the end of the text while
    // skipping to it.
    ASSERT_EQ(parseRecords(400, "body $-1 $-1 $-1 $-1 #\npoint $-1 1 2"), satParser::kParsed);
    EXPECT_EQ(messages.text(),
              "*** ERROR: Syntax error at sequence number 1: Expected '#'\n"
              "*** ERROR: Unexpected EOF in satParser::skipToEndOfEntity\n");
}

TEST_F(SatParserTest, EndMarkersEndTheRecords) {
    // Each marker ends the records, so the second body is never read and the next index stays 1.
    for (const char* marker : {"End-of-ACIS-data", "End-of-ASM-data", "Begin-of-ACIS-History-Data"}) {
        SCOPED_TRACE(marker);
        ASSERT_EQ(parseRecords(400, std::string("body $-1 $-1 $-1 $-1 #\n") + marker + "\nbody $-1 $-1 $-1 $-1 #\n"),
                  satParser::kParsed);
        EXPECT_EQ(parser().bodyCount(), 1);
        EXPECT_EQ(parser().currentIndex(), 1);
    }
}

// The dump stream receives the text of the records that no reader knows; skipping every
// record leaves no body, which is no failure then.
TEST_F(SatParserTest, DumpStreamAndSkippedRecords) {
    // Indices: body 0, the unknown record moved to 4, the point at 5.
    const std::string text = satHeader(400) + "body $-1 $-1 $-1 $-1 #\n-4 mystery $-1 1 2 #\npoint $-1 1 2 3 #\n";
    {
        std::ostringstream dump;
        satParser parser(text);
        parser.setDumpStream(&dump);
        EXPECT_EQ(parser.parse(), satParser::kParsed);
        // The dump holds the unknown record's text as the reader passed over it, with its sequence
        // number.
        EXPECT_EQ(dump.str(), "-4 mystery  $-1 1 2 #\n");
        EXPECT_NE(acis_cast<acis_Point>(parser.entityAt(5)), nullptr);
    }
    // With setSkipRecords every record is skipped, the body too; the result is still kParsed
    // rather than the kNoBody of the header test.
    satParser skipping(text);
    skipping.setSkipRecords(true);
    EXPECT_EQ(skipping.parse(), satParser::kParsed);
    EXPECT_EQ(skipping.bodyCount(), 0);
    EXPECT_EQ(skipping.entitiesMade(), 0);
    EXPECT_EQ(skipping.skippedRecords(), 3);
}

// Two records with one sequence number: the later one takes the index, the earlier one stays
// alive for the references already set to it.
TEST_F(SatParserTest, ARepeatedSequenceNumberKeepsTheEarlierEntityAlive) {
    // The first vertex's $1 is the point (1, 1, 1). The second "-1" point then takes index 1, so
    // the second vertex's $1 is (2, 2, 2). The first point still counts among the five entities
    // made.
    ASSERT_EQ(parseRecords(400, "-1 point $-1 1 1 1 #\n-0 body $-1 $-1 $-1 $-1 #\n-2 vertex $-1 $-1 $1 #\n"
                                "-1 point $-1 2 2 2 #\n-3 vertex $-1 $-1 $1 #\n"),
              satParser::kParsed);
    EXPECT_EQ(parser().entitiesMade(), 5);
    EXPECT_EQ(at<acis_Vertex>(2)->position(), aPoint(1, 1, 1));
    EXPECT_EQ(at<acis_Vertex>(3)->position(), aPoint(2, 2, 2));
}

TEST_F(SatParserTest, TheTableDumpListsSubtypesAndEntities) {
    ASSERT_EQ(parseRecords(400, "body $-1 $1 $-1 $-1 #\nlump $-1 $-1 $-1 $0 #\n"
                                "spline-surface $-1 forward { offsur 1 2 3 } I I I I #\n"),
              satParser::kParsed);
    std::ostringstream refMgrText, tablesText;
    // dumpTables writes the subtype blocks to its first stream and the entity table to its second.
    parser().dumpTables(refMgrText, tablesText);
    EXPECT_EQ(refMgrText.str(), "0 offsur\n");
    // Each record is listed under its index. A null reference prints as ---NULL--- and the subtype
    // as its kind and sense, followed by the record's remaining fields as read.
    EXPECT_EQ(tablesText.str(),
              "-0 body ---NULL--- $1 ---NULL--- ---NULL---\n"
              "-1 lump ---NULL--- ---NULL--- ---NULL--- $0\n"
              "-2 spline-surface ---NULL--- spline sense=0 I I I I \n");
}

// Counts and references that the rest of the text cannot hold end in a null reference or a
// syntax error, with bounded memory, and reading goes on.
TEST_F(SatParserTest, HostileCountsAndReferences) {
    // A reference far beyond the text, and a header that counts 2^31 - 1 records.
    const std::string text = "400 2147483647 1 0\n7 Testing 9 Tracemill 4 date 1 1e-6 1e-10\n"
                             "body $-1 $2000000000 $99999999999 $-1 #\npoint $-1 1 2 3 #\n";
    // The header claims 2^31 - 1 records, and the body names an index of 2·10^9 and one beyond the
    // range of an int. Both references stay null without a message, and the table stays within the
    // text's length plus 2, so the claimed count does not size the table.
    ASSERT_EQ(parse(text), satParser::kParsed);
    EXPECT_EQ(at<acis_Body>(0)->lump(), nullptr);
    EXPECT_LE(parser().tableSize(), int(text.size()) + 2);
    EXPECT_NE(at<acis_Point>(1), nullptr);
    EXPECT_EQ(messages.text(), "");

    // A sequence number beyond the text.
    ASSERT_EQ(parseRecords(400, "body $-1 $-1 $-1 $-1 #\n-2000000000 point $-1 1 2 3 #\npoint $-1 4 5 6 #\n"),
              satParser::kParsed);
    // The error carries the index the record would have had, 1; the point after it then takes 2.
    EXPECT_EQ(messages.text(), "*** ERROR: Syntax error at sequence number 1: Bad sequence number\n");
    EXPECT_NE(at<acis_Point>(2), nullptr);

    // A counted string of 10^9 characters: in the header, and as the convexity of an edge.
    EXPECT_EQ(parse("400 0 1 0\n1000000000 Testing 9 Tracemill 4 date 1 1e-6 1e-10\nbody $-1 $-1 $-1 $-1 #\n"),
              satParser::kHeaderUnreadable);
    // As an edge's convexity, the same count runs past the text's end. The edge is made, then the
    // missing '#' and the end of the text are reported.
    ASSERT_EQ(parseRecords(500, "body $-1 $-1 $-1 $-1 #\nedge $-1 $-1 0 $-1 1 $-1 $-1 forward 1000000000 unknown #\n"),
              satParser::kParsed);
    EXPECT_NE(at<acis_Edge>(1), nullptr);
    EXPECT_EQ(messages.text(),
              "*** ERROR: Syntax error at sequence number 1: Expected '#'\n"
              "*** ERROR: Unexpected EOF in satParser::skipToEndOfEntity\n");
}

// Records of one character each (a lone '#') carry the record index as far as the text's
// length; an entity after them is still stored in the table.
TEST_F(SatParserTest, ARunOfEmptyRecordsBeforeAnEntity) {
    // Sixty lone '#' are sixty empty records, each reported, so the body takes index 60. The table
    // bound is the header's length, the sixty '#', the body line's 26 characters, and 2.
    ASSERT_EQ(parse("103 0 1 0\n" + std::string(60, '#') + " body $-1 $-1 $-1 $-1 #\n"), satParser::kParsed);
    EXPECT_EQ(parser().messageCount(), 60);
    EXPECT_NE(at<acis_Body>(60), nullptr);
    EXPECT_LE(parser().tableSize(), int(std::string("103 0 1 0\n").size()) + 60 + 26 + 2);
}

TEST_F(SatParserTest, DeeplyNestedBlocksAreASyntaxError) {
    const std::string nested(100000, '{');
    const std::string closing(100000, '}');
    // 100000 opening braces exceed the nesting limit. The record is refused and the point after it
    // is read at index 2.
    ASSERT_EQ(parseRecords(400, "body $-1 $-1 $-1 $-1 #\n"
                                "spline-surface $-1 forward " + nested + " " + closing + " I I I I #\n"
                                "point $-1 1 2 3 #\n"),
              satParser::kParsed);
    EXPECT_EQ(messages.text(), "*** ERROR: Syntax error at sequence number 1: Subtype blocks nested too deeply\n");
    ASSERT_NE(at<acis_Point>(2), nullptr);
    EXPECT_EQ(at<acis_Point>(2)->position(), aPoint(1, 2, 3));
    // Unclosed, the blocks end at the record's '#'.
    ASSERT_EQ(parseRecords(400, "body $-1 $-1 $-1 $-1 #\nmystery " + nested + " #\npoint $-1 1 2 3 #\n"), satParser::kParsed);
    EXPECT_EQ(messages.text(), "");
    EXPECT_NE(at<acis_Point>(2), nullptr);
}

// Messages of the diagnostic switches are written only while their switch is on.
TEST_F(SatParserTest, DiagnosticSwitchesAddTheirMessages) {
    // Each row names a switch as a pointer to member, the version of the header, one record, and
    // the message that switch adds.
    const struct {
        bool SatDiagnosticSwitches::*flag;
        int version;
        const char* record;
        const char* message;
    } rows[] = {
        {&SatDiagnosticSwitches::warnings, 400, "spline-surface $-1 forward { mystery 1 } I I I I #",
         "+++ Warning: Unrecognized subtype reference in satParser::parseSubtype:\n\t\tmystery\n"},
        {&SatDiagnosticSwitches::errorDetails, 400, "spline-surface $-1 forward { ref 5 } I I I I #",
         "*** ERROR: Invalid reference: 5\n"},
        {&SatDiagnosticSwitches::errorDetails, 400,
         "spline-surface $-1 forward { rotsur blob 0 0 0 0 0 1 I I I I 0 0 } I I I I #",
         "*** ERROR: Expected a curve to restore, found: blob\n"},
        {&SatDiagnosticSwitches::warnings, 500, "edge $-1 $-1 0 $-1 1 $-1 $-1 forward 6 convex #",
         "+++ Warning: acis_Edge: convex\n"},
        {&SatDiagnosticSwitches::warnings, 500, "spline-surface $-1 forward { exactsur summary } I I I I #",
         "Ignoring 'summary' in acis_spl_sur::restore_common_data\n"},
        {&SatDiagnosticSwitches::warnings, 500,
         "intcurve-curve $-1 forward { exactcur guess I I tag null_surface null_surface nullbs nullbs I I } I I #",
         "+++ Warning: Treating summary tag: guess as AS_OTHER in acis_int_cur::readData\n"},
        {&SatDiagnosticSwitches::toleranceEcho, 400,
         "intcurve-curve $-1 forward { exactcur nullbs 0.25 null_surface null_surface nullbs nullbs I I } I I #",
         "resabs = 1e-06; resnor = 1e-10\nAS_FULL, fitTolerance = 0.25\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.record);
        const std::string text = satHeader(row.version) + "body $-1 $-1 $-1 $-1 #\n" + row.record + "\n";
        // All switches are reset to their defaults, so only the row's own switch differs between
        // the two parses.
        satSwitches() = SatDiagnosticSwitches{};
        ASSERT_EQ(parse(text), satParser::kParsed);
        const std::string unswitched = messages.text();
        satSwitches().*row.flag = true;
        ASSERT_EQ(parse(text), satParser::kParsed);
        // The switched text is the unswitched one with the message added.
        std::string switched = messages.text();
        // The message count must match the number of lines in the captured text.
        EXPECT_EQ(parser().messageCount(), std::count(switched.begin(), switched.end(), '\n'));
        const size_t at = switched.find(row.message);
        ASSERT_NE(at, std::string::npos) << switched;
        // Removing the row's message from the switched text must give the unswitched text exactly,
        // so the switch adds that message and changes nothing else.
        EXPECT_EQ(switched.erase(at, std::strlen(row.message)), unswitched);
        EXPECT_NE(parser().entityAt(1), nullptr);
    }
    satSwitches() = SatDiagnosticSwitches{};
    satSwitches().errorDetails = true;
    ASSERT_EQ(parseRecords(400, "body $-1 $-1 $-1 $-1 #\n"), satParser::kParsed);
    // Field 999 is no field of a body; with errorDetails on, setPointerField reports it.
    parser().entityAt(0)->setPointerField(999, nullptr);
    EXPECT_EQ(messages.text(), "*** ERROR: Cannot setPointerField (999)\n");
}

} // namespace
} // namespace tracemill
