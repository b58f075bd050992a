/*
 * Recognises intersection-curve subtype names and reads their data blocks. readData picks the
 * layout from the name and the file version. 2018 names start with a subtype head, while other
 * non-parameter blocks from version 500 start with a form word. Next come an optional NURBS
 * approximation with its fit tolerance and the first surface. Non-parameter curves add a second
 * surface, two 2D parameter curves and, from version 107, the range. 2018 blocks end with
 * parameter lists and a fixed count of numbers.
 */
#include "toolkit/acis/sat/acis_int_cur.h"

#include <algorithm>
#include <ostream>

#include "toolkit/acis/geometry/nurbs_curve.h"
#include "toolkit/acis/kernel_diagnostics.h"
#include "toolkit/acis/sat/acis_surface.h"
#include "toolkit/acis/sat/nurbs_data.h"
#include "toolkit/acis/sat/sat_parser.h"
#include "toolkit/acis/sat/sat_switches.h"
#include "toolkit/acis/sat/subtype_head.h"

namespace tracemill {
namespace {

// The subtype names outside 2018 data, matched exactly by isName.
constexpr std::string_view kNames[] = {"bldcur",        "blndsprngcur", "exactcur", "exppc",    "lawintcur",
                                       "offintcur",     "offsetintcur", "offsurfintcur", "parcur", "projcur",
                                       "subsetintcur",  "surfcur",      "surfintcur"};
// The names of 2018 data, whose blocks begin with a number and their form (subtype_head.h), with
// the count of the numbers that end their blocks.
struct Name2018 {
    std::string_view name;
    // The count passed to satSkipNumbers after the parameter lists.
    int endingNumbers;
};
constexpr Name2018 k2018Names[] = {{"exact_int_cur", 7}, {"int_int_cur", 1}, {"par_int_cur", 3}};

// A linear search over the three 2018 names; the result is null when the word is none of them.
const Name2018* find2018Name(std::string_view word) {
    for (const Name2018& name : k2018Names) {
        if (name.name == word) return &name;
    }
    return nullptr;
}

// The parameter curve of 2018 data, in the form of "exppc".
constexpr std::string_view k2018ParameterCurve = "exp_par_cur";
// The lists of parameters after the range in 2018 data.
constexpr int kCurve2018ParameterLists = 3;

} // namespace

bool acis_int_cur::isName(std::string_view word) {
    return std::find(std::begin(kNames), std::end(kNames), word) != std::end(kNames) || find2018Name(word) ||
           word == k2018ParameterCurve;
}

// Both the older and the 2018 parameter-curve names read a 2D approximation and only one surface.
bool acis_int_cur::isParameterCurve() const { return mName == "exppc" || mName == k2018ParameterCurve; }

acis_int_cur::acis_int_cur(std::string_view name) : mName(name) {}

acis_int_cur::~acis_int_cur() = default;

void acis_int_cur::print(std::ostream& out) const {
    out << mName;
    if (mCurve) out << " <a zeziv NURBS curve> ";
}

// Without an approximation this gives the zero vector and a diagnostic line; otherwise it gives
// the NURBS curve's own tangent.
aVector acis_int_cur::tangentAt(double t) const {
    if (!mCurve) {
        kernelDiagnostics() << "acis_int_cur::tangentAt returning (0,0,0)" << '\n';
        return kZeroVector;
    }
    return mCurve->tangentAt(t);
}

void acis_int_cur::readData(satParser& parser) {
    const bool parameterCurve = isParameterCurve();
    const Name2018* const head2018 = find2018Name(mName);
    // The approximation is read unless a non-"full" form word says the block holds none. 2018
    // blocks, parameter curves and blocks before version 500 always carry one.
    bool approximation = true;
    if (head2018) {
        satReadSubtypeHead(parser);
    } else if (parser.version() >= 500 && !parameterCurve) {
        // "full" leaves the approximation to be read. "summary" reads a count, that many
        // parameters, a tolerance and a word. Any other word reads an interval and a word.
        const std::string_view form = parser.readWord();
        if (form == "summary") {
            approximation = false;
            int32_t count = 0;
            parser.readInteger(count);
            double value = 0.0;
            // The loop stops at the first double that fails, so the list may hold fewer than count
            // values.
            for (int32_t i = 0; i < count && parser.readDouble(value); ++i) mSummaryParameters.push_back(value);
            parser.readDouble(mFitTolerance);
            parser.readWord();
            if (satSwitches().toleranceEcho) kernelDiagnostics() << "AS_SUMMARY, fitTolerance = " << mFitTolerance << '\n';
        } else if (form != "full") {
            approximation = false;
            if (satSwitches().warnings) {
                kernelDiagnostics() << "+++ Warning: " << "Treating summary tag: " << form
                                    << " as AS_OTHER in acis_int_cur::readData" << '\n';
            }
            parser.readInterval();
            parser.readWord();
        }
    }
    if (approximation) {
        // The dimension is 2 for a parameter curve and 3 otherwise.
        mCurve = satReadNurbsCurve(parser, parameterCurve ? 2 : 3);
        parser.readDouble(mFitTolerance);
        if (satSwitches().toleranceEcho) kernelDiagnostics() << "AS_FULL, fitTolerance = " << mFitTolerance << '\n';
    }
    mSurface1 = parser.restoreSurface(satParser::UnknownSurface::SyntaxError);
    // A parameter-curve block ends after its one surface.
    if (parameterCurve) return;
    mSurface2 = parser.restoreSurface(satParser::UnknownSurface::SyntaxError);
    mPCurve1 = satReadNurbsCurve(parser, 2);
    mPCurve2 = satReadNurbsCurve(parser, 2);
    // Before version 107 the block has no range, and mRange keeps its default.
    if (parser.version() >= 107) mRange = parser.readInterval();
    // Only 2018 blocks carry the trailing lists and numbers. For example, "par_int_cur" ends with
    // three parameter lists and then 3 numbers.
    if (!head2018) return;
    satReadParameterLists(parser, kCurve2018ParameterLists);
    satSkipNumbers(parser, head2018->endingNumbers);
}

} // namespace tracemill
