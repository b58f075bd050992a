// The records of version 22300 (the modeller data of 2018 files) in the forms the 2018 sample's
// three solids show: a transform without the further reference, the tolerant coedge, edge and
// vertex, and the subtype blocks under their full names ("exact_int_cur", "par_int_cur",
// "int_int_cur", "exp_par_cur", "exact_spl_sur"). Each is read to its end; each cut short, each
// count too large and a form of subtype data not known is refused with its reason; a square
// region in these forms draws the four edges of the same region in version 400.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render_test_support.h"
#include "sat_test_support.h"
#include "toolkit/acis/sat/acis_int_cur.h"
#include "toolkit/acis/sat/acis_intcurve.h"
#include "toolkit/acis/sat/acis_pcurve.h"
#include "toolkit/acis/sat/acis_spl_sur.h"
#include "toolkit/acis/sat/acis_spline.h"
#include "toolkit/acis/sat/acis_topology.h"
#include "toolkit/acis/sat/acis_transform.h"

namespace tracemill {
namespace {

using test::SatParserTest;
using test::satHeader;
using test::SolidDrawingHost;

constexpr int k2018 = 22300;
const std::string kEnd = "End-of-ASM-data\n";

// The subtype blocks, each in the form the sample writes it: the name, the number 22601, the
// form 0, the approximation (a line from (-10, 0, 0) to (20, 0, 0) over the parameters -10 to
// 20; a plane patch of 10 by 10), what the older form holds, the lists of parameters and the
// numbers that end the kind's blocks.
const std::string kPlane = "plane 0 0 0 0 0 1 1 0 0 0 0 0 0 0";
const std::string kExactIntCur = "{ exact_int_cur 22601 0 nubs 1 0 2 -10 1 20 1 -10 0 0 20 0 0 0 null_surface "
                                 "null_surface nullbs nullbs 0 0 0 1 5 0 0 1 1 1 0 0 0 }";
const std::string kParIntCur = "{ par_int_cur 22601 0 nubs 1 0 2 -10 1 20 1 -10 0 0 20 0 0 1e-06 " + kPlane +
                               " null_surface nubs 1 0 2 -10 1 20 1 -10 0 20 0 nullbs 1 -10 1 20 0 0 0 0 1 0 }";
const std::string kIntIntCur = "{ int_int_cur 22601 0 nubs 1 0 2 -10 1 20 1 -10 0 0 20 0 0 0 " + kPlane + " " +
                               kPlane + " nubs 1 0 2 -10 1 20 1 -10 0 20 0 nullbs 0 0 0 0 0 0 }";
const std::string kExpParCur = "{ exp_par_cur nubs 1 0 2 0 1 10 1 0 0 10 0 0 " + kPlane + " }";
const std::string kExactSplSur = "{ exact_spl_sur 22601 0 nubs 1 1 0 0 0 0 2 2 0 1 10 1 0 1 10 1 0 0 0 10 0 0 "
                                 "0 10 0 10 10 0 0 0 2 2.5 7.5 0 0 0 0 0 0 1 1 1 0 1 1 1 0 0 }";

// One record of each form, after the header.
struct Record {
    const char* name;
    std::string text;  // the record without its '#'
};

std::vector<Record> records2018() {
    return {
        {"transform", "transform $-1 -1 1 0 0 0 1 0 0 0 1 5 6 7 1 0 0 0"},
        {"tolerant coedge", "tcoedge-coedge $-1 -1 $-1 $-1 $-1 $-1 $-1 1 $-1 0 $-1 0 10 $-1 0 null_curve"},
        {"tolerant coedge with a curve",
         "tcoedge-coedge $-1 -1 $-1 $-1 $-1 $-1 $-1 1 $-1 0 $-1 0 10 $-1 1 intcurve 0 " + kParIntCur + " 0 0"},
        {"tolerant edge", "tedge-edge $-1 -1 $-1 $-1 0 $-1 10 $-1 $-1 0 7 unknown 0.0001 22300"},
        {"tolerant vertex", "tvertex-vertex $-1 -1 $-1 $-1 1 $-1 -1 0.0001 0.0001"},
        {"exact intcurve", "intcurve-curve $-1 -1 $-1 0 " + kExactIntCur + " 1 0 1 10"},
        {"parameter intcurve", "intcurve-curve $-1 -1 $-1 0 " + kParIntCur + " 1 0 1 10"},
        {"intersection intcurve", "intcurve-curve $-1 -1 $-1 1 " + kIntIntCur + " 0 0"},
        {"parameter curve", "pcurve $-1 -1 $-1 0 0 " + kExpParCur + " 0 0"},
        {"exact spline surface", "spline-surface $-1 -1 $-1 0 " + kExactSplSur + " 1 0 1 10 1 0 1 10"},
    };
}

// The items of a record: what the text holds between blanks.
std::vector<std::string> itemsOf(const std::string& text) {
    std::vector<std::string> items;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find(' ', at);
        items.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return items;
}

class Sat2018RecordsTest : public SatParserTest {
protected:
    // The record as record 1 after a body, and a point after it that must be read whatever the
    // record did.
    int parseOne(const std::string& record) {
        return parseRecords(k2018, "body $-1 -1 $-1 $-1 $-1 $-1 #\n" + record + " #\npoint $-1 -1 $-1 1 2 3 #\n" + kEnd);
    }
};

TEST_F(Sat2018RecordsTest, TheVersionIsRead) {
    EXPECT_TRUE(satParser::readsVersion(k2018));
    EXPECT_FALSE(satParser::readsVersion(22299));
    EXPECT_FALSE(satParser::readsVersion(22301));
}

TEST_F(Sat2018RecordsTest, EachRecordReadsToItsEnd) {
    for (const Record& record : records2018()) {
        SCOPED_TRACE(record.name);
        ASSERT_EQ(parseOne(record.text), satParser::kParsed);
        EXPECT_EQ(messages.text(), "");
        EXPECT_EQ(parser().skippedRecords(), 0);
        ASSERT_NE(parser().entityAt(1), nullptr);
        ASSERT_NE(at<acis_Point>(2), nullptr);
        EXPECT_EQ(at<acis_Point>(2)->position(), aPoint(1, 2, 3));
    }
}

// What the records keep: the transform's rotation, translation and scale; the approximation
// of each subtype (a 3D line, a 2D parameter curve, a plane patch) and the surfaces the older
// form names.
TEST_F(Sat2018RecordsTest, TheRecordsKeepWhatTheirOlderFormsKeep) {
    const std::vector<Record> records = records2018();
    ASSERT_EQ(parseOne(records[0].text), satParser::kParsed);
    const acis_Transform* transform = at<acis_Transform>(1);
    ASSERT_NE(transform, nullptr);
    const double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(transform->at(i / 4, i % 4), matrix[i]) << i;
    EXPECT_FALSE(transform->rotates() || transform->reflects() || transform->shears());

    for (const size_t i : {5u, 6u, 7u}) {
        SCOPED_TRACE(records[i].name);
        ASSERT_EQ(parseOne(records[i].text), satParser::kParsed);
        const acis_Intcurve* curve = at<acis_Intcurve>(1);
        ASSERT_NE(curve, nullptr);
        const acis_int_cur* data = curve->curveData();
        ASSERT_NE(data, nullptr);
        ASSERT_NE(data->curve(), nullptr);
        aPoint p;
        ASSERT_TRUE(curve->getPointAt(5.0, p));
        test::expectPointNear(p, aPoint(5, 0, 0), 1e-6);
        EXPECT_EQ(data->surface1() != nullptr, i != 5);
        EXPECT_EQ(data->surface2() != nullptr, i == 7);
        EXPECT_EQ(data->pcurve1() != nullptr, i != 5);
    }

    ASSERT_EQ(parseOne(records[8].text), satParser::kParsed);
    const acis_PCurve* pcurve = at<acis_PCurve>(1);
    ASSERT_NE(pcurve, nullptr);
    ASSERT_NE(pcurve->curveData(), nullptr);
    EXPECT_TRUE(pcurve->curveData()->isParameterCurve());
    EXPECT_NE(pcurve->curveData()->curve(), nullptr);
    EXPECT_NE(pcurve->curveData()->surface1(), nullptr);

    ASSERT_EQ(parseOne(records[9].text), satParser::kParsed);
    const acis_Spline* spline = at<acis_Spline>(1);
    ASSERT_NE(spline, nullptr);
    ASSERT_TRUE(spline->hasNURBSApproximation());
    aPoint p;
    ASSERT_TRUE(spline->getPointAt(5, 5, p));
    test::expectPointNear(p, aPoint(5, 5, 0), 1e-6);
}

// Every record cut short anywhere is refused with its reason.
TEST_F(Sat2018RecordsTest, EachRecordCutShortIsRefused) {
    for (const Record& record : records2018()) {
        const std::vector<std::string> items = itemsOf(record.text);
        std::string cut = items[0];
        for (size_t kept = 1; kept < items.size(); ++kept) {
            SCOPED_TRACE(std::string(record.name) + ": " + cut);
            ASSERT_EQ(parseOne(cut), satParser::kParsed);
            const std::string text = messages.text();
            // (A coedge cut before its sense also has the kernel's word on the sense first.)
            EXPECT_NE(text.find("*** ERROR: Syntax error at sequence number 1: "), std::string::npos) << text;
            cut += " " + items[kept];
        }
    }
}

// Counts beyond what the text can hold: the knots of each approximation, a list of parameters.
TEST_F(Sat2018RecordsTest, EachCountTooLargeIsRefused) {
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const std::vector<Record> records = records2018();
    const struct {
        const char* name;
        std::string record;
        const char* reason;
    } cases[] = {
        {"the knots of an exact curve", replaced(records[5].text, "nubs 1 0 2 ", "nubs 1 0 200000 "), "Bad NURBS data"},
        {"the knots of a parameter curve's approximation", replaced(records[6].text, "nubs 1 0 2 -10 1 20 1 -10 0 20 0",
                                                                     "nubs 1 0 99999 -10 1 20 1 -10 0 20 0"),
         "Bad NURBS data"},
        {"the knots of a parameter curve", replaced(records[8].text, "nubs 1 0 2 ", "nubs 1 0 2000000000 "),
         "Bad NURBS data"},
        {"the knots of a surface", replaced(records[9].text, "0 0 0 0 2 2 ", "0 0 0 0 2 2000000 "), "Bad NURBS data"},
        {"a list of an intcurve", replaced(records[5].text, "0 0 0 1 5 ", "0 0 0 100000 5 "), "Bad parameter list"},
        {"a list of a surface", replaced(records[9].text, "0 2 2.5 7.5 ", "0 2000000000 2.5 7.5 "),
         "Bad parameter list"},
        {"a negative list", replaced(records[9].text, "0 2 2.5 7.5 ", "0 -2 2.5 7.5 "), "Bad parameter list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(parseOne(c.record), satParser::kParsed);
        EXPECT_EQ(messages.text(), "*** ERROR: Syntax error at sequence number 1: " + std::string(c.reason) + "\n");
        ASSERT_NE(at<acis_Point>(2), nullptr);
    }
}

// The form of subtype data is 0 in every block of the sample (an approximation follows);
// another form is not known, and the block is refused with it.
TEST_F(Sat2018RecordsTest, AnotherFormOfSubtypeDataIsRefused) {
    std::string record = records2018()[5].text;
    record.replace(record.find("22601 0 "), 8, "22601 1 ");
    ASSERT_EQ(parseOne(record), satParser::kParsed);
    EXPECT_EQ(messages.text(), "*** ERROR: Syntax error at sequence number 1: Unknown form of subtype data: 1\n");
    const acis_Intcurve* curve = at<acis_Intcurve>(1);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->curveData(), nullptr);
}

// The tolerant records have been seen in 2018 data only: in a text of another version they
// are records no reader knows, skipped as before.
TEST_F(Sat2018RecordsTest, TolerantRecordsOfOtherVersionsAreNotKnown) {
    for (const size_t i : {1u, 3u, 4u}) {
        const std::string record = records2018()[i].text;
        ASSERT_EQ(parseRecords(satParser::kVersionOf2013Files, "body $-1 -1 $-1 $-1 $-1 $-1 #\n" + record + " #\n" + kEnd),
                  satParser::kParsed);
        EXPECT_EQ(parser().skippedRecords(), 1) << record;
        EXPECT_EQ(parser().entityAt(1), nullptr) << record;
        EXPECT_EQ(messages.text(), "");
    }
}

class Sat2018DrawingTest : public test::AcisKernelTest {};

// The square region of the later layouts (as in the bridge's tests) in 2018 form: a transform
// that moves it by (5, 6, 7), tolerant vertices, edges and coedges. It draws the four edges of
// the region of version 400, moved.
TEST_F(Sat2018DrawingTest, ASquareRegionOfTolerantRecordsDrawsWhereItsTransformPutsIt) {
    const std::string v400 = test::squareRegion400();
    const std::string coedge = " 0 $-1 0 10 $-1 0 null_curve #\n";
    const std::string edge = " 0 7 unknown 0.0001 22300 #\n";
    const std::string vertex = " -1 0.0001 0.0001 #\n";
    const std::string v2018 = satHeader(k2018) +
        "body $-1 -1 $-1 $1 $-1 $26 #\nlump $-1 -1 $-1 $-1 $2 $0 #\nshell $-1 -1 $-1 $-1 $-1 $3 $-1 $1 #\n"
        "face $-1 -1 $-1 $-1 $4 $2 $-1 $5 0 1 0 #\nloop $-1 -1 $-1 $-1 $6 $3 #\n"
        "plane-surface $-1 -1 $-1 0 0 0 0 0 1 1 0 0 0 0 0 0 0 #\n"
        "tcoedge-coedge $-1 -1 $-1 $7 $8 $-1 $9 1 $4" + coedge + "tcoedge-coedge $-1 -1 $-1 $10 $6 $-1 $11 1 $4" + coedge +
        "tcoedge-coedge $-1 -1 $-1 $6 $10 $-1 $12 1 $4" + coedge + "tedge-edge $-1 -1 $-1 $13 0 $14 10 $6 $15" + edge +
        "tcoedge-coedge $-1 -1 $-1 $8 $7 $-1 $16 1 $4" + coedge + "tedge-edge $-1 -1 $-1 $17 0 $13 10 $7 $18" + edge +
        "tedge-edge $-1 -1 $-1 $14 0 $19 10 $8 $20" + edge + "tvertex-vertex $-1 -1 $-1 $9 1 $21" + vertex +
        "tvertex-vertex $-1 -1 $-1 $9 1 $22" + vertex + "straight-curve $-1 -1 $-1 0 10 0 1 0 0 0 0 #\n"
        "tedge-edge $-1 -1 $-1 $19 0 $17 10 $10 $23" + edge + "tvertex-vertex $-1 -1 $-1 $16 1 $24" + vertex +
        "straight-curve $-1 -1 $-1 0 0 0 0 1 0 0 0 #\ntvertex-vertex $-1 -1 $-1 $12 1 $25" + vertex +
        "straight-curve $-1 -1 $-1 10 10 0 0 -1 0 0 0 #\npoint $-1 -1 $-1 0 10 0 #\npoint $-1 -1 $-1 10 10 0 #\n"
        "straight-curve $-1 -1 $-1 10 0 0 -1 0 0 0 0 #\npoint $-1 -1 $-1 0 0 0 #\npoint $-1 -1 $-1 10 0 0 #\n"
        "transform $-1 -1 1 0 0 0 1 0 0 0 1 5 6 7 1 0 0 0 #\n" + kEnd;
    SolidDrawingHost reference(v400);
    reference.draw();
    ASSERT_EQ(reference.segments(), 4);
    SolidDrawingHost host(v2018);
    host.draw();
    EXPECT_EQ(messages.text(), "");
    ASSERT_EQ(host.primitives.size(), reference.primitives.size());
    for (size_t i = 0; i < host.primitives.size(); ++i) {
        EXPECT_EQ(host.primitives[i].mode, reference.primitives[i].mode);
        ASSERT_EQ(host.primitives[i].vertices.size(), reference.primitives[i].vertices.size());
        for (size_t v = 0; v < host.primitives[i].vertices.size(); ++v) {
            const aPoint& p = reference.primitives[i].vertices[v];
            EXPECT_EQ(host.primitives[i].vertices[v], aPoint(p.x + 5, p.y + 6, p.z + 7));
        }
    }
}

} // namespace
} // namespace tracemill
