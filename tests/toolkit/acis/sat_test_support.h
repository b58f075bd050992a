// Shared pieces of the SAT reader tests: the header of a text of a version, and a fixture that
// parses a text and keeps it (the parser reads the text in place) with the messages written.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "acis_test_support.h"
#include "toolkit/acis/sat/acis_entity.h"
#include "toolkit/acis/sat/sat_parser.h"
#include "toolkit_fixture.h"

namespace tracemill::test {

// The header of a SAT text: version, record count, one body, no history, and from version 200
// the three counted strings and the three floats.
inline std::string satHeader(int version, int records = 0) {
    std::string text = std::to_string(version) + " " + std::to_string(records) + " 1 0\n";
    if (version >= 200) text += "7 Testing 9 Tracemill 24 Thu Dec 10 12:00:00 2026\n1 9.9999999999999995e-07 1e-10\n";
    return text;
}

// A square region of 10 by 10 in the xy plane in version 400: body, lump, shell, one face on a
// plane, its loop of four coedges on four straight edges, their vertices and points.
inline std::string squareRegion400() {
    return satHeader(400) +
           "body $-1 $1 $-1 $-1 #\nlump $-1 $-1 $2 $0 #\nshell $-1 $-1 $-1 $3 $-1 $1 #\n"
           "face $-1 $-1 $4 $2 $-1 $5 forward double out #\nloop $-1 $-1 $6 $3 #\n"
           "plane-surface $-1 0 0 0 0 0 1 1 0 0 forward_v I I I I #\n"
           "coedge $-1 $7 $8 $-1 $9 reversed $4 $-1 #\ncoedge $-1 $10 $6 $-1 $11 reversed $4 $-1 #\n"
           "coedge $-1 $6 $10 $-1 $12 reversed $4 $-1 #\nedge $-1 $13 $14 $6 $15 forward #\n"
           "coedge $-1 $8 $7 $-1 $16 reversed $4 $-1 #\nedge $-1 $17 $13 $7 $18 forward #\n"
           "edge $-1 $14 $19 $8 $20 forward #\nvertex $-1 $9 $21 #\nvertex $-1 $9 $22 #\n"
           "straight-curve $-1 0 10 0 1 0 0 I I #\nedge $-1 $19 $17 $10 $23 forward #\nvertex $-1 $16 $24 #\n"
           "straight-curve $-1 0 0 0 0 1 0 I I #\nvertex $-1 $12 $25 #\nstraight-curve $-1 10 10 0 0 -1 0 I I #\n"
           "point $-1 0 10 0 #\npoint $-1 10 10 0 #\nstraight-curve $-1 10 0 0 -1 0 0 I I #\n"
           "point $-1 0 0 0 #\npoint $-1 10 0 0 #\nEnd-of-ACIS-data\n";
}

class SatParserTest : public AcisKernelTest {
protected:
    // Parses the text (kept with the parser) and returns the parse result.
    int parse(std::string text) {
        mParser.reset();
        mText = std::move(text);
        mParser = std::make_unique<satParser>(mText);
        messages.clear();
        return mParser->parse();
    }
    // The header of the version and the records.
    int parseRecords(int version, const std::string& records) { return parse(satHeader(version) + records); }

    satParser& parser() { return *mParser; }
    // The entity at the index as a T (null when there is none or it is of another kind).
    template <class T> T* at(int index) { return acis_cast<T>(mParser->entityAt(index)); }

private:
    std::string mText;
    std::unique_ptr<satParser> mParser;
};

// The toolkit started (the samples' drawings load through it) and the kernel's process-wide
// values reset around each test.
class AcisSamplesTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        acisResetKernelState();
    }
    void TearDown() override {
        acisResetKernelState();
        ToolkitTest::TearDown();
    }
};

} // namespace tracemill::test
