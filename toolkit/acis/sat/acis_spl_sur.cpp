/*
 * Recognises spline-surface subtype names and reads their data blocks. It keeps the NURBS
 * approximation and, for a rotation surface, its profile, axis and frame; everything else is
 * parsed only to move past it. readData dispatches on the name: most kinds read their own fields
 * and then the shared approximation through restoreCommonData. The 2018 exact surface reads its
 * head, approximation, lists and trailing numbers, and unlisted kinds read nothing. normalAt
 * derives a unit normal from the approximation's first derivatives.
 */
#include "toolkit/acis/sat/acis_spl_sur.h"

#include <algorithm>
#include <array>
#include <ostream>

#include "toolkit/acis/geometry/nurbs_surface.h"
#include "toolkit/acis/kernel_diagnostics.h"
#include "toolkit/acis/sat/acis_curve.h"
#include "toolkit/acis/sat/acis_pcurve.h"
#include "toolkit/acis/sat/acis_surface.h"
#include "toolkit/acis/sat/acis_transform.h"
#include "toolkit/acis/sat/nurbs_data.h"
#include "toolkit/acis/sat/sat_parser.h"
#include "toolkit/acis/sat/sat_switches.h"
#include "toolkit/acis/sat/subtype_head.h"

namespace tracemill {
namespace {

// The names accepted by isName apart from the 2018 one; readData has readers for only some of
// them.
constexpr std::string_view kSurfaceNames[] = {"exactsur", "netsur",  "offsur",   "pipesur",  "rbblnsur",
                                       "rotsur",   "skinsur", "sumsur",   "sweepsur", "vertexblendsur"};
// The exact surface of 2018 data: a number and its form (subtype_head.h), the approximation, a
// number (0 in every block met), six lists of parameters and ten numbers.
constexpr std::string_view k2018ExactSurface = "exact_spl_sur";
constexpr int kSurface2018ParameterLists = 6;
constexpr int k2018EndingNumbers = 10;

// Reads and discards up to count doubles, stopping at the first that fails.
void skipDoubles(satParser& parser, int count) {
    double value = 0.0;
    for (int i = 0; i < count && parser.readDouble(value); ++i) {
    }
}

void skipIntervals(satParser& parser, int count) {
    // Reads and discards up to count intervals while the parser stays ok.
    for (int i = 0; i < count && parser.ok(); ++i) parser.readInterval();
}

// A law: a counted string ("null_law" ends it), then a count and that many items, each a
// counted string naming its data.
void readLaw(satParser& parser) {
    const std::string_view expression = parser.readCountedString();
    // A failed read or the "null_law" marker means the law has no items.
    if (!parser.ok() || expression == "null_law") return;
    int32_t items = 0;
    parser.readInteger(items);
    for (int32_t i = 0; i < items && parser.ok(); ++i) {
        const std::string_view item = parser.readCountedString();
        if (!parser.ok()) return;
        if (item == "TRANS") {
            // A temporary transform reads the item's fields and is discarded, so only the parser
            // position changes.
            acis_Transform().readFields(parser);
        } else if (item == "EDGE") {
            // An edge item is a curve followed by two doubles.
            parser.restoreCurve();
            skipDoubles(parser, 2);
        } else if (item == "SURF") {
            // A surface item is a surface followed by two intervals.
            parser.restoreSurface();
            skipIntervals(parser, 2);
        } else if (item == "WIRE") {
            // For example, a count of 2 reads two curves, each followed by two doubles and an
            // interval.
            int32_t curves = 0;
            parser.readInteger(curves);
            for (int32_t c = 0; c < curves && parser.ok(); ++c) {
                parser.restoreCurve();
                skipDoubles(parser, 2);
                parser.readInterval();
            }
        } else if (item == "PCURVE") {
            // A temporary pcurve reads its fields and is discarded; two doubles follow it.
            acis_PCurve().readFields(parser);
            skipDoubles(parser, 2);
        } else if (satSwitches().errorDetails) {
            kernelDiagnostics() << "*** ERROR: " << "Unrecognized law data item: " << item << '\n';
        }
    }
}

// A blend support of a rolling-ball blend: a counted string naming its kind and its data.
void readBlendSupport(satParser& parser) {
    const std::string_view kind = parser.readCountedString();
    if (!parser.ok()) return;
    // "blendsupsur" carries a surface, a curve, a 2D NURBS curve and three doubles, while the two
    // curve kinds carry just a curve.
    if (kind == "blendsupsur") {
        parser.restoreSurface();
        parser.restoreCurve();
        satReadNurbsCurve(parser, 2);
        skipDoubles(parser, 3);
    } else if (kind == "blendsupcur" || kind == "blendsupzro") {
        parser.restoreCurve();
    } else if (satSwitches().warnings) {
        kernelDiagnostics() << "+++ Warning: " << "Skipping rbblnsur tag: " << kind << '\n';
    }
}

} // namespace

bool acis_spl_sur::isName(std::string_view word) {
    return std::find(std::begin(kSurfaceNames), std::end(kSurfaceNames), word) != std::end(kSurfaceNames) ||
           word == k2018ExactSurface;
}

acis_spl_sur::acis_spl_sur(std::string_view name) : mName(name) {}

acis_spl_sur::~acis_spl_sur() = default;

void acis_spl_sur::print(std::ostream& out) const { out << mName; }

aVector acis_spl_sur::normalAt(double u, double v) const {
    std::array<aVector, 9> d;
    // The normal is the normalized cross product of entries 3 and 1 of the derivative array. With
    // no approximation, or when the derivatives fail, the result is the zero vector and a
    // diagnostic line.
    if (!mSurface || !mSurface->derivatives(u, v, 1, d)) {
        kernelDiagnostics() << "acis_spl_sur::normalAt returning (0,0,0)" << '\n';
        return kZeroVector;
    }
    aVector n = d[3].cross(d[1]);
    n.normalize();
    return n;
}

void acis_spl_sur::readData(satParser& parser) {
    const int version = parser.version();
    // Each kind reads its own fields before the common data, but rbblnsur and rotsur have common
    // data only from version 500 on.
    if (mName == "exactsur") {
        restoreCommonData(parser);
    } else if (mName == k2018ExactSurface) {
        satReadSubtypeHead(parser);
        mSurface = satReadNurbsSurface(parser);
        // A single number sits between the approximation and the lists and is skipped.
        satSkipNumbers(parser, 1);
        satReadParameterLists(parser, kSurface2018ParameterLists);
        satSkipNumbers(parser, k2018EndingNumbers);
    } else if (mName == "netsur") {
        readNetSur(parser);
        restoreCommonData(parser);
    } else if (mName == "rbblnsur") {
        readRbBlnSur(parser);
        if (version >= 500) restoreCommonData(parser);
    } else if (mName == "rotsur") {
        restoreRotSur(parser);
        if (version >= 500) restoreCommonData(parser);
    } else if (mName == "skinsur") {
        readSkinSur(parser);
        restoreCommonData(parser);
    } else if (mName == "sweepsur") {
        readSweepSur(parser);
        restoreCommonData(parser);
    }
    // "offsur", "pipesur", "sumsur" and "vertexblendsur" are read past up to the block's end.
}

void acis_spl_sur::restoreCommonData(satParser& parser) {
    // Does nothing once the parser has failed, leaving mSurface unread.
    if (!parser.ok()) return;
    if (parser.version() >= 500) {
        const std::string_view form = parser.readWord();
        // From version 500 a form word comes first, and only "full" is followed by the
        // approximation. Other forms leave mSurface unread, with a warning only while the parser
        // is still ok.
        if (form != "full") {
            if (parser.ok() && satSwitches().warnings) {
                kernelDiagnostics() << (form == "summary" ? "Ignoring 'summary' in acis_spl_sur::restore_common_data"
                                                          : "Ignoring 'other' in acis_spl_sur::restore_common_data")
                                    << '\n';
            }
            return;
        }
    }
    mSurface = satReadNurbsSurface(parser);
}

void acis_spl_sur::restoreRotSur(satParser& parser) {
    mProfile = parser.restoreCurve();
    aPoint root;
    aVector direction;
    parser.readPoint(root);
    parser.readVector(direction);
    // The axis direction is normalized so that w is a unit vector.
    direction.normalize();
    mAxis = c_Line(root, direction);
    const aVector w = mAxis.direction();
    aPoint middle;
    bool onProfile = false;
    if (mProfile) {
        // The profile is sampled at its mid-parameter to orient the frame. For example, a profile
        // over [0, 2] is sampled at 1.
        onProfile = mProfile->getPointAt(0.5 * (mProfile->minParam() + mProfile->maxParam()), middle);
    }
    aVector u = middle - root;
    // Removing the component along w leaves the part of the offset that is perpendicular to the
    // axis.
    u = u - w * u.dot(w);
    // When no point was found, or it lies within 1e-6 of the axis, any perpendicular of w is used
    // instead.
    if (!onProfile || u.length() < 1e-6) {
        kernelDiagnostics() << "zero U vector in acis_spl_sur::restore_rot_sur." << '\n';
        u = w.perpendicular();
    }
    u.normalize();
    mFrameU = u;
    // With unit u perpendicular to unit w, the frame u, w×u, w is orthonormal.
    mFrameV = w.cross(u);
    const int version = parser.version();
    // From version 500 the block has no further rotation fields.
    if (version >= 500) return;
    skipIntervals(parser, 2);
    if (version < 300) return;
    // Versions 300 up to 500 add two lists, each a count followed by three doubles per entry; a
    // count of 4 skips 12 doubles. The count is widened to 64 bits so that 3*count cannot
    // overflow.
    for (int list = 0; list < 2 && parser.ok(); ++list) {
        int32_t count = 0;
        parser.readInteger(count);
        for (int64_t i = 0; i < 3 * int64_t(count) && parser.ok(); ++i) skipDoubles(parser, 1);
    }
}

void acis_spl_sur::readNetSur(satParser& parser) {
    // n curves, each preceded by a double, then m more curves, then m*n pairs of doubles. For
    // example, n=2 and m=3 skip 6 pairs. The product is taken in 64 bits to avoid overflow.
    int32_t n = 0, m = 0;
    parser.readInteger(n);
    for (int32_t i = 0; i < n && parser.ok(); ++i) {
        skipDoubles(parser, 1);
        parser.restoreCurve();
    }
    parser.readInteger(m);
    for (int32_t i = 0; i < m && parser.ok(); ++i) {
        skipDoubles(parser, 1);
        parser.restoreCurve();
    }
    for (int64_t i = 0; i < int64_t(m) * int64_t(n) && parser.ok(); ++i) skipDoubles(parser, 2);
}

void acis_spl_sur::readRbBlnSur(satParser& parser) {
    const int version = parser.version();
    // Two blend supports come first, then a curve and two doubles.
    readBlendSupport(parser);
    readBlendSupport(parser);
    parser.restoreCurve();
    skipDoubles(parser, 2);
    const std::string_view radius = parser.readWord();
    // "one_radius" adds one double and "two_radii" adds two, each followed by a curve. Any other
    // word reads nothing more for the radius.
    if (radius == "one_radius" || radius == "two_radii") {
        skipDoubles(parser, radius == "two_radii" ? 2 : 1);
        parser.restoreCurve();
    }
    // Before version 500 three intervals and two integers follow; from 500 on, a single interval
    // follows.
    if (version < 500) {
        skipIntervals(parser, 3);
        int32_t value = 0;
        parser.readInteger(value);
        parser.readInteger(value);
    } else {
        skipIntervals(parser, 1);
    }
    // From version 201 an interval, an integer, two doubles and an integer follow, all discarded.
    if (version >= 201) {
        int32_t value = 0;
        parser.readInterval();
        parser.readInteger(value);
        skipDoubles(parser, 2);
        parser.readInteger(value);
    }
}

void acis_spl_sur::readSkinSur(satParser& parser) {
    const int version = parser.version();
    // From version 202 three words come first.
    if (version >= 202) {
        for (int i = 0; i < 3; ++i) parser.readWord();
    }
    int32_t sections = 0;
    parser.readInteger(sections);
    // Each section holds five doubles, a curve, three doubles, a surface and a double, then a law
    // from version 400 and a word from version 600.
    for (int32_t i = 0; i < sections && parser.ok(); ++i) {
        skipDoubles(parser, 5);
        parser.restoreCurve();
        skipDoubles(parser, 3);
        parser.restoreSurface();
        skipDoubles(parser, 1);
        if (version >= 400) readLaw(parser);
        if (version >= 600) parser.readWord();
    }
    // From version 400 a count of curves follows the sections.
    if (version >= 400) {
        int32_t curves = 0;
        parser.readInteger(curves);
        for (int32_t i = 0; i < curves && parser.ok(); ++i) parser.restoreCurve();
    }
}

void acis_spl_sur::readSweepSur(satParser& parser) {
    const int version = parser.version();
    // A word, two curves and another word come first, then 15 doubles, then 4 doubles before
    // version 500 or 2 from it, then 2 more.
    parser.readWord();
    parser.restoreCurve();
    parser.restoreCurve();
    parser.readWord();
    skipDoubles(parser, 15);
    skipDoubles(parser, version >= 500 ? 2 : 4);
    skipDoubles(parser, 2);
    // From version 202 three laws end the block.
    if (version >= 202) {
        for (int i = 0; i < 3 && parser.ok(); ++i) readLaw(parser);
    }
}

} // namespace tracemill
