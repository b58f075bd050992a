/*
 * Reads the fields of the topology records (body, lump, shell, subshell, wire, face, loop, coedge,
 * edge and vertex) from a SAT text and stores their references. Each readFields has the parser
 * read a run of references numbered from the class's first field number. setPointerField later
 * receives each number with its resolved entity and stores it in the matching member; numbers a
 * class does not handle go to acis_Entity. The other fields are read in line, in the order the
 * text writes them and gated by its version, so the reads must keep that order. printFields writes
 * the base fields, then each reference in field order, then any kept integers.
 */
#include "toolkit/acis/sat/acis_topology.h"

#include <ostream>
#include <string_view>

#include "toolkit/acis/kernel_diagnostics.h"
#include "toolkit/acis/sat/acis_curve.h"
#include "toolkit/acis/sat/acis_pcurve.h"
#include "toolkit/acis/sat/acis_point.h"
#include "toolkit/acis/sat/acis_surface.h"
#include "toolkit/acis/sat/acis_transform.h"
#include "toolkit/acis/sat/sat_parser.h"
#include "toolkit/acis/sat/sat_switches.h"

namespace tracemill {
namespace {

// 0 or 1 for the word of either value (a word or the integer the older texts write), else -1.
int twoWayWord(std::string_view word, std::string_view zero, std::string_view one) {
    // Either spelling of a value is accepted: with zero "forward" and one "reversed", both
    // "reversed" and "1" give 1, while "rev" or "2" give -1, which each caller maps to its own
    // unknown code.
    if (word == zero || word == "0") return 0;
    if (word == one || word == "1") return 1;
    return -1;
}

// Accepts one optional sign followed by one or more digits, so "-12" passes and "+", "" and "1.5"
// fail; it only chooses the wording of the bad face orientation message.
bool looksLikeInteger(std::string_view word) {
    // The sign is removed before the empty test, so a lone sign is rejected.
    if (!word.empty() && (word.front() == '-' || word.front() == '+')) word.remove_prefix(1);
    if (word.empty()) return false;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

} // namespace

// --- body ---------------------------------------------------------------------------------

void acis_Body::readFields(satParser& parser) { parser.readPointers(*this, 200, 3); }

void acis_Body::setPointerField(int field, acis_Entity* target) {
    // The numbers follow the readPointers run in readFields: 200, 201 and 202 are the three
    // references read; any other number is passed to the base class.
    switch (field) {
    case 200: acisSetReference(mLump, target); break;
    case 201: acisSetReference(mWire, target); break;
    case 202: acisSetReference(mTransform, target); break;
    default: acis_Entity::setPointerField(field, target);
    }
}

void acis_Body::printFields(std::ostream& out) const {
    acis_Entity::printFields(out);
    printPointer(out, mLump);
    printPointer(out, mWire);
    printPointer(out, mTransform);
}

// --- lump ---------------------------------------------------------------------------------

void acis_Lump::readFields(satParser& parser) { parser.readPointers(*this, 300, 3); }

void acis_Lump::setPointerField(int field, acis_Entity* target) {
    switch (field) {
    case 300: acisSetReference(mNext, target); break;
    case 301: acisSetReference(mShell, target); break;
    case 302: acisSetReference(mBody, target); break;
    default: acis_Entity::setPointerField(field, target);
    }
}

void acis_Lump::printFields(std::ostream& out) const {
    acis_Entity::printFields(out);
    printPointer(out, mNext);
    printPointer(out, mShell);
    printPointer(out, mBody);
}

// --- shell --------------------------------------------------------------------------------

void acis_Shell::readFields(satParser& parser) {
    // Field 403 is read only from version 107, but the lump keeps the number 404 at every version,
    // so an older text still binds its lump to mLump and never to mWire.
    parser.readPointers(*this, 400, 3);
    if (parser.version() >= 107) parser.readPointers(*this, 403, 1);
    parser.readPointers(*this, 404, 1);
}

void acis_Shell::setPointerField(int field, acis_Entity* target) {
    switch (field) {
    case 400: acisSetReference(mNext, target); break;
    case 401: acisSetReference(mSubshell, target); break;
    case 402: acisSetReference(mFace, target); break;
    case 403: acisSetReference(mWire, target); break;
    case 404: acisSetReference(mLump, target); break;
    default: acis_Entity::setPointerField(field, target);
    }
}

void acis_Shell::printFields(std::ostream& out) const {
    acis_Entity::printFields(out);
    printPointer(out, mNext);
    printPointer(out, mSubshell);
    printPointer(out, mFace);
    printPointer(out, mWire);
    printPointer(out, mLump);
}

// --- subshell -----------------------------------------------------------------------------

void acis_Subshell::readFields(satParser& parser) { parser.readPointers(*this, 500, 5); }

void acis_Subshell::setPointerField(int field, acis_Entity* target) {
    switch (field) {
    case 500: acisSetReference(mParent, target); break;
    case 501: acisSetReference(mNext, target); break;
    case 502: acisSetReference(mChild, target); break;
    case 503: acisSetReference(mFace, target); break;
    // The fifth reference is accepted and dropped here, so it never reaches the base class.
    case 504: break;
    default: acis_Entity::setPointerField(field, target);
    }
}

void acis_Subshell::printFields(std::ostream& out) const {
    acis_Entity::printFields(out);
    printPointer(out, mParent);
    printPointer(out, mNext);
    printPointer(out, mChild);
    printPointer(out, mFace);
}

// --- wire ---------------------------------------------------------------------------------

void acis_Wire::readFields(satParser& parser) {
    parser.readPointers(*this, 1100, 3);
    // Before version 107 the text stops after three references and mSide keeps its default of 1.
    if (parser.version() < 107) return;
    parser.readPointers(*this, 1103, 1);
    // Only the word "out" gives 1; any other word, including "in" or an integer, gives 2.
    mSide = parser.readWord() == "out" ? 1 : 2;
}

void acis_Wire::setPointerField(int field, acis_Entity* target) {
    switch (field) {
    case 1100: acisSetReference(mNext, target); break;
    case 1101: acisSetReference(mCoEdge, target); break;
    // The owner and the fourth reference are stored as plain acis_Entity pointers without
    // acisSetReference, so an entity of any kind is kept.
    case 1102: mOwner = target; break;
    case 1103: mFourth = target; break;
    default: acis_Entity::setPointerField(field, target);
    }
}

void acis_Wire::printFields(std::ostream& out) const {
    acis_Entity::printFields(out);
    printPointer(out, mNext);
    printPointer(out, mCoEdge);
    printPointer(out, mOwner);
    printPointer(out, mFourth);
    out << " side=" << mSide;
}

// --- face ---------------------------------------------------------------------------------

void acis_Face::readFields(satParser& parser) {
    parser.readPointers(*this, 600, 5);
    const std::string_view sense = parser.readWord();
    mSense = twoWayWord(sense, "forward", "reversed");
    // An unrecognised sense becomes 3 and is reported: "2" gives "Bad face orientation int: 2",
    // "sideways" gives "Bad face orientation string: sideways". Reading continues either way.
    if (mSense < 0) {
        mSense = 3;
        kernelDiagnostics() << "*** ERROR: "
                            << (looksLikeInteger(sense) ? "Bad face orientation int: " : "Bad face orientation string: ")
                            << sense << '\n';
    }
    // Texts before version 105 write only the sense, so the face is taken as single-sided (0) and
    // its containment as not applicable (2).
    if (parser.version() < 105) {
        mSides = 0;
        mContainment = 2;
        return;
    }
    mSides = twoWayWord(parser.readWord(), "single", "double");
    if (mSides < 0) mSides = 3;
    // Containment is written only for a double-sided face. A single-sided face (0) or unknown
    // sides (3) get 2 and read nothing more; for "0 1 0" the face is forward, double-sided and
    // out.
    if (mSides != 1) {
        mContainment = 2;
        return;
    }
    mContainment = twoWayWord(parser.readWord(), "out", "in");
    if (mContainment < 0) mContainment = 4;
}

void acis_Face::setPointerField(int field, acis_Entity* target) {
    switch (field) {
    case 600: acisSetReference(mNext, target); break;
    case 601: acisSetReference(mLoop, target); break;
    case 602: acisSetReference(mShell, target); break;
    case 603: acisSetReference(mSubshell, target); break;
    case 604: acisSetReference(mSurface, target); break;
    default: acis_Entity::setPointerField(field, target);
    }
}

void acis_Face::printFields(std::ostream& out) const {
    acis_Entity::printFields(out);
    printPointer(out, mNext);
    printPointer(out, mLoop);
    printPointer(out, mShell);
    printPointer(out, mSubshell);
    printPointer(out, mSurface);
    out << " sense=" << mSense << " sides=" << mSides << " containment=" << mContainment;
}

// --- loop ---------------------------------------------------------------------------------

void acis_Loop::readFields(satParser& parser) { parser.readPointers(*this, 700, 3); }

// Only the loop's first coedge is checked; the && chain stops at the first null, so no null is
// dereferenced.
bool acis_Loop::hasNoCurve() const { return !mCoEdge || !mCoEdge->edge() || !mCoEdge->edge()->curve(); }

void acis_Loop::setPointerField(int field, acis_Entity* target) {
    switch (field) {
    case 700: acisSetReference(mNext, target); break;
    case 701: acisSetReference(mCoEdge, target); break;
    case 702: acisSetReference(mFace, target); break;
    default: acis_Entity::setPointerField(field, target);
    }
}

void acis_Loop::printFields(std::ostream& out) const {
    acis_Entity::printFields(out);
    printPointer(out, mNext);
    printPointer(out, mCoEdge);
    printPointer(out, mFace);
}

// --- coedge -------------------------------------------------------------------------------

void acis_CoEdge::readFields(satParser& parser) {
    parser.readPointers(*this, 800, 4);
    const std::string_view sense = parser.readWord();
    const int value = twoWayWord(sense, "forward", "reversed");
    // On a bad word mSense is left as it was (-1 from the constructor), and the loop reference is
    // still read next.
    if (value >= 0) {
        mSense = value;
    } else {
        kernelDiagnostics() << "*** ERROR: " << "Bad edge direction enum: " << sense << '\n';
    }
    // The loop reference is read as field 804 before the integer that newer texts write.
    parser.readPointers(*this, 804, 1);
    // Version 21800 writes an integer between the loop and the parameter curve (0 in every
    // coedge met); 21500 does not.
    if (parser.version() >= satParser::kVersionOf2013Files) {
        int32_t value = 0;
        parser.readInteger(value);
    }
    parser.readPointers(*this, 805, 1);
    // The tolerant extras are read only to move the parser past them; the parameters, the
    // reference token and the integer are not stored.
    if (!mTolerant) return;
    // Two parameters (the range of the coedge on its curve), a reference (null in every tolerant
    // coedge met), an integer (1 before an intcurve, else 0) and the coedge's own curve.
    double parameters[2] = {0.0, 0.0};
    parser.readDoubles(parameters, 2);
    parser.readToken();
    int32_t curveFollows = 0;
    parser.readInteger(curveFollows);
    parser.restoreCurve();
}

// The coedge runs along its edge's curve when the two senses are equal; for example, 1 and 1 give
// true, and 0 and 1 give false.
bool acis_CoEdge::alongCurve() const { return mEdge && mSense == mEdge->sense(); }

void acis_CoEdge::setPointerField(int field, acis_Entity* target) {
    switch (field) {
    case 800: acisSetReference(mNext, target); break;
    case 801: acisSetReference(mPrevious, target); break;
    case 802: acisSetReference(mPartner, target); break;
    case 803: acisSetReference(mEdge, target); break;
    case 804: acisSetReference(mLoop, target); break;
    case 805: acisSetReference(mPCurve, target); break;
    default: acis_Entity::setPointerField(field, target);
    }
}

void acis_CoEdge::printFields(std::ostream& out) const {
    acis_Entity::printFields(out);
    printPointer(out, mNext);
    printPointer(out, mPrevious);
    printPointer(out, mPartner);
    printPointer(out, mEdge);
    out << " sense=" << mSense;
    printPointer(out, mLoop);
    printPointer(out, mPCurve);
}

// --- edge ---------------------------------------------------------------------------------

void acis_Edge::readFields(satParser& parser) {
    // From version 500 a parameter follows each vertex reference; both are read into the same
    // local and dropped.
    const bool withParameters = parser.version() >= 500;
    double parameter = 0.0;
    parser.readPointers(*this, 900, 1);
    if (withParameters) parser.readDouble(parameter);
    parser.readPointers(*this, 901, 1);
    if (withParameters) parser.readDouble(parameter);
    // The coedge (902) and the curve (903) are read together after the end vertex.
    parser.readPointers(*this, 902, 2);
    mSense = parser.readSense();
    if (!withParameters) return;
    // The convexity word is read at every version from 500 but only reported, and only when it is
    // not "unknown" and warnings are switched on.
    const std::string_view convexity = parser.readCountedString();
    if (convexity != "unknown" && satSwitches().warnings)
        kernelDiagnostics() << "+++ Warning: " << "acis_Edge: " << convexity << '\n';
    // The tolerance and the integer of a tolerant edge are read only to move past them.
    if (!mTolerant) return;
    // The tolerance and an integer (22300 in every tolerant edge met).
    double tolerance = 0.0;
    parser.readDouble(tolerance);
    int32_t value = 0;
    parser.readInteger(value);
}

void acis_Edge::setPointerField(int field, acis_Entity* target) {
    switch (field) {
    case 900: acisSetReference(mStart, target); break;
    case 901: acisSetReference(mEnd, target); break;
    case 902: acisSetReference(mCoEdge, target); break;
    case 903: acisSetReference(mCurve, target); break;
    default: acis_Entity::setPointerField(field, target);
    }
}

void acis_Edge::printFields(std::ostream& out) const {
    acis_Entity::printFields(out);
    printPointer(out, mStart);
    printPointer(out, mEnd);
    printPointer(out, mCoEdge);
    printPointer(out, mCurve);
    out << " sense=" << mSense;
}

// --- vertex -------------------------------------------------------------------------------

void acis_Vertex::readFields(satParser& parser) {
    parser.readPointers(*this, 1000, 1);
    // Version 21500 writes an integer (0 or 1) between the edge and the point; 20800 does not.
    if (parser.version() >= 21500) {
        int32_t flag = 0;
        parser.readInteger(flag);
    }
    parser.readPointers(*this, 1001, 1);
    // The tolerant vertex's integer and two tolerances are read to move past them and are not
    // kept.
    if (!mTolerant) return;
    // An integer (-1 in every tolerant vertex met) and two tolerances.
    int32_t value = 0;
    parser.readInteger(value);
    double tolerances[2] = {0.0, 0.0};
    parser.readDoubles(tolerances, 2);
}

// A vertex whose point reference never resolved reports the origin instead of failing.
aPoint acis_Vertex::position() const { return mPoint ? mPoint->position() : kOrigin; }

void acis_Vertex::setPointerField(int field, acis_Entity* target) {
    switch (field) {
    case 1000: acisSetReference(mEdge, target); break;
    case 1001: acisSetReference(mPoint, target); break;
    default: acis_Entity::setPointerField(field, target);
    }
}

void acis_Vertex::printFields(std::ostream& out) const {
    acis_Entity::printFields(out);
    printPointer(out, mEdge);
    printPointer(out, mPoint);
}

} // namespace tracemill
