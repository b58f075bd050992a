/*
 * Checks that SAT records are read into the entity model at each format version. Each case passes
 * parseRecords a version and record text: a body first, as record 0, then the records under test.
 * It expects kParsed even when a record is faulty, then fetches records by index with at<T>() to
 * compare their fields and the references resolved to other records. messages holds what the
 * parser reported and is compared whole, newline included; rows that follow an error row expect
 * empty text, so each parse starts with no messages.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "sat_test_support.h"
#include "toolkit/acis/sat/acis_analytic_curves.h"
#include "toolkit/acis/sat/acis_attrib.h"
#include "toolkit/acis/sat/acis_point.h"
#include "toolkit/acis/sat/acis_topology.h"
#include "toolkit/acis/sat/acis_transform.h"
#include "toolkit/acis/sat/colour_index_table.h"

namespace tracemill {
namespace {

using test::SatParserTest;

// Adds nothing to the parser fixture; the tests use its parseRecords, at and messages directly.
class AcisEntityModelTest : public SatParserTest {};

// Sense, sides and containment of a face, as words or as the integers some writers use, at
// every version; the sense alone before version 105.
TEST_F(AcisEntityModelTest, FaceSenseSidesAndContainment) {
    // Each row holds the version, the face's fields after its six references, and the expected
    // sense, sides and containment. Worked: "reversed double in" gives 1, 1, 1, and a single-sided
    // face keeps containment 2 whatever follows. An unknown word ("sideways") or an unknown
    // integer (7 at version 104) gives sense 3 and a message.
    const struct {
        int version;
        const char* fields;
        int sense, sides, containment;
        const char* message;
    } rows[] = {
        {400, "forward single", 0, 0, 2, ""},
        {400, "reversed double in", 1, 1, 1, ""},
        {400, "forward double out", 0, 1, 0, ""},
        {400, "forward double sideways", 0, 1, 4, ""},
        {400, "forward triple", 0, 3, 2, ""},
        {400, "sideways single", 3, 0, 2, "*** ERROR: Bad face orientation string: sideways\n"},
        {600, "reversed single", 1, 0, 2, ""},
        {105, "forward single", 0, 0, 2, ""},
        {106, "0 1 0", 0, 1, 0, ""},
        {106, "1 1 1", 1, 1, 1, ""},
        {106, "1 0", 1, 0, 2, ""},
        {106, "forward single", 0, 0, 2, ""},
        {104, "0", 0, 0, 2, ""},
        {104, "1", 1, 0, 2, ""},
        {104, "reversed", 1, 0, 2, ""},
        {104, "7", 3, 0, 2, "*** ERROR: Bad face orientation int: 7\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.version) + " " + row.fields);
        // The face is record 1; its six references are all null, so only the fields after them
        // matter here.
        ASSERT_EQ(parseRecords(row.version, std::string("body $-1 $-1 $-1 $-1 #\nface $-1 $-1 $-1 $-1 $-1 $-1 ") +
                                                 row.fields + " #\n"),
                  satParser::kParsed);
        const acis_Face* face = at<acis_Face>(1);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->sense(), row.sense);
        EXPECT_EQ(face->sides(), row.sides);
        EXPECT_EQ(face->containment(), row.containment);
        EXPECT_EQ(messages.text(), row.message);
    }
}

// The references a record carries depend on the version; a record with the wrong number ends
// in "Expected '#'".
TEST_F(AcisEntityModelTest, ReferencesByVersion) {
    // The lump (record 1) points at the shell through $2 and at the body through $0; each shell
    // below ends with $1, its lump.
    const std::string shells = "body $-1 $-1 $-1 $-1 #\nlump $-1 $-1 $2 $0 #\n";
    ASSERT_EQ(parseRecords(106, shells + "shell $-1 $-1 $-1 $-1 $1 #\n"), satParser::kParsed);
    EXPECT_EQ(at<acis_Shell>(2)->lump(), at<acis_Lump>(1));
    EXPECT_EQ(messages.text(), "");
    // At 107 the shell carries one more reference, $3, to the wire (record 3), whose owner $2 is
    // the shell and whose word "out" gives side 1.
    ASSERT_EQ(parseRecords(107, shells + "shell $-1 $-1 $-1 $-1 $3 $1 #\nwire $-1 $-1 $-1 $2 $-1 out #\n"),
              satParser::kParsed);
    EXPECT_EQ(at<acis_Shell>(2)->wire(), at<acis_Wire>(3));
    EXPECT_EQ(at<acis_Shell>(2)->lump(), at<acis_Lump>(1));
    EXPECT_EQ(at<acis_Wire>(3)->owner(), at<acis_Shell>(2));
    EXPECT_EQ(at<acis_Wire>(3)->side(), 1);
    EXPECT_EQ(messages.text(), "");
    // A version 106 shell record written with six references.
    ASSERT_EQ(parseRecords(106, shells + "shell $-1 $-1 $-1 $-1 $-1 $1 #\n"), satParser::kParsed);
    EXPECT_EQ(messages.text(), "*** ERROR: Syntax error at sequence number 2: Expected '#'\n");
    // The record is still read past, so the parse returns kParsed, but the shell keeps no lump.
    EXPECT_EQ(at<acis_Shell>(2)->lump(), nullptr);

    // A version 106 wire has no side word: next $1 is itself, owner $0 is the body, and side comes
    // out as 1.
    ASSERT_EQ(parseRecords(106, "body $-1 $-1 $1 $-1 #\nwire $-1 $1 $-1 $0 #\n"), satParser::kParsed);
    EXPECT_EQ(at<acis_Wire>(1)->next(), at<acis_Wire>(1));
    EXPECT_EQ(at<acis_Wire>(1)->owner(), at<acis_Body>(0));
    EXPECT_EQ(at<acis_Wire>(1)->side(), 1);
    EXPECT_EQ(at<acis_Body>(0)->wire(), at<acis_Wire>(1));
    // At 400 the wire carries five references and a side word; fourth() resolves to the body, and
    // "in" gives side 2 where "out" gave 1.
    ASSERT_EQ(parseRecords(400, "body $-1 $-1 $1 $-1 #\nwire $-1 $-1 $-1 $0 $0 in #\n"), satParser::kParsed);
    EXPECT_EQ(at<acis_Wire>(1)->fourth(), at<acis_Body>(0));
    EXPECT_EQ(at<acis_Wire>(1)->side(), 2);

    // A subshell reads a fifth reference and keeps nothing of it.
    ASSERT_EQ(parseRecords(400, "body $-1 $-1 $-1 $-1 #\nsubshell $-1 $-1 $1 $1 $-1 $0 #\n"), satParser::kParsed);
    // next and child both resolve to the subshell itself, from its two $1 references.
    EXPECT_EQ(at<acis_Subshell>(1)->next(), at<acis_Subshell>(1));
    EXPECT_EQ(at<acis_Subshell>(1)->child(), at<acis_Subshell>(1));
    EXPECT_EQ(messages.text(), "");
}

TEST_F(AcisEntityModelTest, EdgesAndCoedges) {
    // From version 500 an edge carries a parameter after each vertex and a convexity text.
    const std::string topology = "body $-1 $-1 $-1 $-1 #\nvertex $-1 $2 $3 #\n";
    // At 400 an integer sense of 1 gives 3, while at 106 the same 1 means reversed and 2 gives 3.
    // The 500 and 600 rows add a parameter after each vertex and a convexity word; the same shape
    // at 400 ends in "Expected '#'".
    const struct {
        int version;
        const char* edge;
        int sense;
        const char* message;
    } edges[] = {
        {400, "edge $-1 $1 $1 $4 $-1 forward #", 0, ""},
        {400, "edge $-1 $1 $1 $4 $-1 reversed #", 1, ""},
        {400, "edge $-1 $1 $1 $4 $-1 1 #", 3, ""},
        {106, "edge $-1 $1 $1 $4 $-1 1 #", 1, ""},
        {106, "edge $-1 $1 $1 $4 $-1 0 #", 0, ""},
        {106, "edge $-1 $1 $1 $4 $-1 2 #", 3, ""},
        {500, "edge $-1 $1 0 $1 6.28 $4 $-1 forward 7 unknown #", 0, ""},
        {600, "edge $-1 $1 -1 $1 1 $4 $-1 reversed 6 convex #", 1, ""},
        {400, "edge $-1 $1 0 $1 6.28 $4 $-1 forward #", 3, "*** ERROR: Syntax error at sequence number 2: Expected '#'\n"},
    };
    for (const auto& row : edges) {
        SCOPED_TRACE(row.edge);
        ASSERT_EQ(parseRecords(row.version, topology + row.edge + "\npoint $-1 1 2 3 #\ncoedge $-1 $4 $4 $-1 $2 forward $-1 $-1 #\n"),
                  satParser::kParsed);
        const acis_Edge* edge = at<acis_Edge>(2);
        ASSERT_NE(edge, nullptr);
        EXPECT_EQ(edge->sense(), row.sense);
        EXPECT_EQ(messages.text(), row.message);
        // A row that ends in an error checks only its sense and its message.
        if (*row.message) continue;
        // Both vertex references are $1, and the vertex's own $2 must resolve to this edge, as the
        // last check shows.
        EXPECT_EQ(edge->start(), at<acis_Vertex>(1));
        EXPECT_EQ(edge->end(), at<acis_Vertex>(1));
        EXPECT_EQ(edge->coedge(), at<acis_CoEdge>(4));
        EXPECT_EQ(edge->start()->position(), aPoint(1, 2, 3));
        EXPECT_EQ(at<acis_Vertex>(1)->edge(), edge);
    }

    const struct {
        const char* word;
        int sense;
        const char* message;
    } coedges[] = {
        {"forward", 0, ""},
        {"0", 0, ""},
        {"reversed", 1, ""},
        {"1", 1, ""},
        {"sideways", -1, "*** ERROR: Bad edge direction enum: sideways\n"},
    };
    for (const auto& row : coedges) {
        SCOPED_TRACE(row.word);
        // The loop (record 1) points at the coedge through $2; the coedge's three $2 references
        // name itself, $3 is the edge, the word under test its sense and $1 its loop.
        ASSERT_EQ(parseRecords(400, std::string("body $-1 $-1 $-1 $-1 #\nloop $-1 $-1 $2 $-1 #\ncoedge $-1 $2 $2 $2 $3 ") +
                                        row.word + " $1 $-1 #\nedge $-1 $-1 $-1 $2 $-1 forward #\n"),
                  satParser::kParsed);
        const acis_CoEdge* coedge = at<acis_CoEdge>(2);
        EXPECT_EQ(coedge->sense(), row.sense);
        // alongCurve() is true exactly for sense 0; a bad word leaves sense -1.
        EXPECT_EQ(coedge->alongCurve(), row.sense == 0);
        EXPECT_EQ(coedge->next(), coedge);
        EXPECT_EQ(coedge->partner(), coedge);
        EXPECT_EQ(coedge->loop(), at<acis_Loop>(1));
        EXPECT_EQ(coedge->edge(), at<acis_Edge>(3));
        EXPECT_EQ(messages.text(), row.message);
        // The loop's first coedge has an edge without a curve.
        EXPECT_TRUE(at<acis_Loop>(1)->hasNoCurve());
    }
    // The same loop, but the edge now has a straight curve ($4), so hasNoCurve() turns false.
    ASSERT_EQ(parseRecords(400, "body $-1 $-1 $-1 $-1 #\nloop $-1 $-1 $2 $-1 #\ncoedge $-1 $2 $2 $-1 $3 forward $1 $-1 #\n"
                                "edge $-1 $-1 $-1 $2 $4 forward #\nstraight-curve $-1 0 0 0 1 0 0 I I #\n"),
              satParser::kParsed);
    EXPECT_FALSE(at<acis_Loop>(1)->hasNoCurve());
}

TEST_F(AcisEntityModelTest, TransformMatrixAndFlags) {
    const struct {
        const char* flags;
        bool rotate, reflect, shear;
    } rows[] = {
        {"no_rotate no_reflect no_shear", false, false, false},
        {"1 1 shear", true, true, true},
        {"rotate reflect 0", true, true, false},
        {"0 0 0", false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.flags);
        // The body's fourth reference $1 is the transform: nine matrix entries, translation 5 6 7,
        // scale 1, then the three flags as words or integers.
        ASSERT_EQ(parseRecords(400, std::string("body $-1 $-1 $-1 $1 #\ntransform $-1 1 0 0 0 1 0 0 0 1 5 6 7 1 ") + row.flags +
                                        " #\n"),
                  satParser::kParsed);
        const acis_Transform* transform = at<acis_Body>(0)->transform();
        ASSERT_NE(transform, nullptr);
        EXPECT_EQ(transform->rotates(), row.rotate);
        EXPECT_EQ(transform->reflects(), row.reflect);
        EXPECT_EQ(transform->shears(), row.shear);
        EXPECT_EQ(messages.text(), "");
    }
    // Matrix 1 to 9, translation 10 11 12 and scale 2 read back as a 4 by 4 whose last column is 0
    // 0 0 2, so at(3, 3) is the scale and row 3 is the translation.
    ASSERT_EQ(parseRecords(400, "body $-1 $-1 $-1 $1 #\ntransform $-1 1 2 3 4 5 6 7 8 9 10 11 12 2 0 0 0 #\n"),
              satParser::kParsed);
    const acis_Transform* transform = at<acis_Transform>(1);
    const double expected[4][4] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {10, 11, 12, 2}};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) EXPECT_EQ(transform->at(row, column), expected[row][column]);
    }
}

// A transform of the later layouts: the further reference after its history number stands in
// the data of 2004 and 2010 files, and not in that of 2018 files nor in the 2013 data another
// program writes; either way the matrix and the flags are read.
TEST_F(AcisEntityModelTest, TheTransformOfTheLaterLayoutsReadsWithOrWithoutItsFurtherReference) {
    // Versions 20800, 21500 and 21800 carry the further $-1, and 21800 and 22300 do not; in these
    // layouts the body and the transform carry -1 after their first reference.
    const struct {
        int version;
        const char* further;
    } rows[] = {{20800, "$-1 "}, {21500, "$-1 "}, {21800, "$-1 "}, {21800, ""}, {22300, ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.version) + (*row.further ? " with" : " without"));
        ASSERT_EQ(parseRecords(row.version, std::string("body $-1 -1 $-1 $-1 $-1 $1 #\ntransform $-1 -1 ") + row.further +
                                                "1 0 0 0 1 0 0 0 1 5 6 7 1 no_rotate no_reflect no_shear  #\n"),
                  satParser::kParsed);
        const acis_Transform* transform = at<acis_Body>(0)->transform();
        ASSERT_NE(transform, nullptr);
        const double expected[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}};
        // i runs over the 16 entries row by row; the streamed i names the failing one.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(transform->at(i / 4, i % 4), expected[i / 4][i % 4]) << i;
        EXPECT_FALSE(transform->rotates() || transform->reflects() || transform->shears());
        EXPECT_EQ(messages.text(), "");
    }
}

TEST_F(AcisEntityModelTest, TheColourIndexTable) {
    // The table is indexed by size_t; indexes 10, 50, 90, 130, 170 and 210 carry the same triples
    // as 1 to 6.
    const auto& table = acisColourIndexTable();
    const struct {
        int index;
        ColourTriple colour;
    } rows[] = {
        {0, {0, 0, 0}},       {1, {255, 0, 0}},       {2, {255, 255, 0}},     {3, {0, 255, 0}},
        {4, {0, 255, 255}},   {5, {0, 0, 255}},       {6, {255, 0, 255}},     {7, {255, 255, 255}},
        {10, {255, 0, 0}},    {11, {255, 127, 127}},  {12, {204, 0, 0}},      {17, {127, 63, 63}},
        {19, {76, 38, 38}},   {20, {255, 63, 0}},     {21, {255, 159, 127}},  {30, {255, 127, 0}},
        {50, {255, 255, 0}},  {90, {0, 255, 0}},      {130, {0, 255, 255}},   {170, {0, 0, 255}},
        {210, {255, 0, 255}}, {250, {51, 51, 51}},    {255, {255, 255, 255}},
    };
    for (const auto& row : rows) EXPECT_EQ(table[size_t(row.index)], row.colour) << row.index;
}

TEST_F(AcisEntityModelTest, AttributesAndTheirColours) {
    // Each row holds an attribute record owned by the body ($0), its kind, the expected colour as
    // r, g, b, and the index. A TSL index of 257 gives (1, 0, 0) and keeps 257; -3 gives black and
    // index 0; the Adesk index 5 gives (0, 0, 1).
    const struct {
        const char* record;
        AcisKind kind;
        double r, g, b;
        int index;
    } rows[] = {
        {"colour-tsl-attrib $-1 $-1 $-1 $0 257 #", AcisKind::TslColourAttrib, 1, 0, 0, 257},
        {"colour-tsl-attrib $-1 $-1 $-1 $0 -3 #", AcisKind::TslColourAttrib, 0, 0, 0, 0},
        {"color-adesk-attrib $-1 $-1 $-1 $0 5 #", AcisKind::AdeskColourAttrib, 0, 0, 1, 5},
        {"rgb_color-st-attrib $-1 $-1 $-1 $0 0.25 0.5 1 #", AcisKind::RgbColourAttrib, 0.25, 0.5, 1, -1},
        {"persubent-solidHistory-attrib $-1 $-1 $-1 $0 1 2 { not a block } 1004 #", AcisKind::IgnoredAttrib, 0, 0,
         0, -1},
        {"some-other-attrib $-1 $-1 $-1 $0 #", AcisKind::IgnoredAttrib, 0, 0, 0, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.record);
        // The body's first reference $1 is its attribute; the point after it (record 2) shows that
        // the attribute was read past, braced block and all.
        ASSERT_EQ(parseRecords(400, std::string("body $1 $-1 $-1 $-1 #\n") + row.record + "\npoint $-1 0 0 0 #\n"),
                  satParser::kParsed);
        EXPECT_EQ(messages.text(), "");
        const acis_Attrib* attribute = at<acis_Body>(0)->attribute();
        ASSERT_NE(attribute, nullptr);
        EXPECT_EQ(attribute->kind(), row.kind);
        EXPECT_EQ(attribute->owner(), at<acis_Body>(0));
        EXPECT_NE(at<acis_Point>(2), nullptr);
        // Colour and index are compared only where acis_cast finds a colour or an indexed
        // attribute, so the -1 indexes are never compared.
        if (const AcisColourAttrib* colour = acis_cast<AcisColourAttrib>(attribute)) {
            EXPECT_EQ(colour->colour()[0], row.r);
            EXPECT_EQ(colour->colour()[1], row.g);
            EXPECT_EQ(colour->colour()[2], row.b);
        }
        if (const auto* indexed = acis_cast<AcisIndexedColourAttrib>(attribute)) {
            EXPECT_EQ(indexed->colourIndex(), row.index);
        }
    }
    // An attribute chain: next and previous.
    ASSERT_EQ(parseRecords(400, "body $1 $-1 $-1 $-1 #\ncolour-tsl-attrib $-1 $2 $-1 $0 1 #\n"
                                "rgb_color-st-attrib $-1 $-1 $1 $0 0 0 1 #\n"),
              satParser::kParsed);
    // In the chain, record 1's second reference $2 is its next, and record 2's third reference $1
    // is its previous.
    const acis_Attrib* first = at<acis_Attrib>(1);
    EXPECT_EQ(first->next(), at<acis_Attrib>(2));
    EXPECT_EQ(first->next()->previous(), first);
    std::ostringstream printed;
    first->print(printed);
    // print writes null references as ---NULL--- and the others as $ and their index, then the
    // colour and the index.
    EXPECT_EQ(printed.str(), "-1 colour-tsl-attrib ---NULL--- $2 ---NULL--- $0 (r,g,b) = (1, 0, 0) mIndex = 1");
}

} // namespace
} // namespace tracemill
