/*
 * Reads the parts of 2018 subtype blocks that are checked but not kept. These are the leading
 * number, the form, and the parameter lists, whose numbers are read and dropped.
 */
#include "toolkit/acis/sat/subtype_head.h"

#include <cstdint>
#include <string>

#include "toolkit/acis/sat/sat_parser.h"

namespace tracemill {
namespace {

// The form of data that holds its approximation.
constexpr int32_t kFullForm = 0;

} // namespace

void satReadSubtypeHead(satParser& parser) {
    int32_t number = 0, form = kFullForm;
    parser.readInteger(number);
    if (parser.readInteger(form) && form != kFullForm)
        parser.syntaxError("Unknown form of subtype data: " + std::to_string(form));
}

void satReadParameterLists(satParser& parser, int lists) {
    for (int list = 0; list < lists && parser.ok(); ++list) {
        int32_t count = 0;
        if (!parser.readInteger(count)) return;
        // Each number takes at least two characters, so a count of 1000 needs 2000 characters
        // left; a larger or negative count ends the record before any number is read.
        if (count < 0 || int64_t(count) * kSatShortestNumber > int64_t(parser.remaining()))
            parser.syntaxError("Bad parameter list");
        satSkipNumbers(parser, count);
    }
}

void satSkipNumbers(satParser& parser, int count) {
    double value = 0.0;
    for (int i = 0; i < count && parser.readDouble(value); ++i) {
    }
}

} // namespace tracemill
