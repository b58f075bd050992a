// The device interface's shared pieces: number text, point buffers, the factory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/render/devices/cgm_device.h"
#include "app/render/devices/device_number_format.h"
#include "app/render/devices/eps_device.h"
#include "app/render/devices/hpgl_device.h"
#include "app/render/devices/point_buffer.h"
#include "app/render/devices/svg_device.h"
#include "render_test_support.h"

namespace tracemill::render {
namespace {

struct NumberCase {
    double value;
    int decimals;
    const char* trimmed; // FormatDeviceNumber
    const char* fixed;   // FormatFixed, as "%-.Nf" in the C locale
};

const NumberCase kNumberCases[] = {
    {12.50, 2, "12.5", "12.50"},    {3.0, 2, "3", "3.00"},          {0.0, 2, "0", "0.00"},
    {-0.004, 2, "-0", "-0.00"},     {1.0, 2, "1", "1.00"},          {100.0, 1, "100", "100.0"},
    {0.5, 3, "0.5", "0.500"},       {2.0, 0, "2", "2"},             {-12.345, 2, "-12.35", "-12.35"},
    {0.125, 2, "0.12", "0.12"},     {1e9, 2, "1000000000", "1000000000.00"},
    {0.0005, 3, "0.001", "0.001"}, {250.0 / 255.0, 3, "0.98", "0.980"},
};

void ExpectNumberCases() {
    for (const NumberCase& c : kNumberCases) {
        SCOPED_TRACE(std::string(c.fixed) + " at " + std::to_string(c.decimals));
        EXPECT_EQ(FormatDeviceNumber(c.value, c.decimals), c.trimmed);
        char text[kDeviceNumberBufferSize];
        EXPECT_EQ(std::string(text, FormatFixed(c.value, text, c.decimals)), c.fixed);
        // The fixed form is what the C locale's printf gives.
        char printed[64];
        std::snprintf(printed, sizeof printed, "%-.*f", c.decimals, c.value);
        EXPECT_STREQ(text, printed);
    }
}

TEST(DeviceNumberFormat, FixedAndTrimmedTextOfTheTable) { ExpectNumberCases(); }

TEST(DeviceNumberFormat, SameTextUnderAGermanLocale) {
    TM_USE_GERMAN_LOCALE(locale);
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 0.5);
    ASSERT_STREQ(printed, "0,5") << "the locale is not in force";
    for (const NumberCase& c : kNumberCases) {
        EXPECT_EQ(FormatDeviceNumber(c.value, c.decimals), c.trimmed);
        std::string fixed;
        AppendFixed(fixed, c.value, c.decimals);
        EXPECT_EQ(fixed, c.fixed);
    }
}

// Values near every rounding tie (the binary value just below, on and above a half of the last
// decimal), negative zero, and a sweep of page coordinates and colour levels.
std::vector<double> numbersNearTies() {
    std::vector<double> values = {-0.0, 0.0, 2147483647.0 / 100, 2147483649.0 / 100, 1e15, -1e15, 0.005, -0.005};
    auto addTies = [&values](int from, int to) {
        for (int units = from; units <= to; ++units) {
            const double tie = (units + 0.5) / 100;
            values.insert(values.end(), {tie, std::nextafter(tie, -1e9), std::nextafter(tie, 1e9), units / 100.0});
        }
    };
    addTies(-3000, 3000);
    // Where the whole part of a coordinate leaves the table of the quick texts (1,000).
    addTies(99980, 100020);
    addTies(-100020, -99980);
    // Exact binary halves of the last decimal, which round to the even neighbour.
    for (int sixteenths = -160; sixteenths <= 160; ++sixteenths) values.push_back(sixteenths / 16.0);
    // Ties of three and six decimals, the ties of 1/128, and the page coordinates of the vector
    // devices: thousandths of a point moved half a point in, and the y of an SVG flipped on a
    // page 600 points high (one in ten lies next to a tie of two decimals).
    for (int units = -3000; units <= 3000; ++units) {
        for (double scale : {1000.0, 1e6}) {
            const double tie = (units + 0.5) / scale;
            values.insert(values.end(), {tie, std::nextafter(tie, -1e9), std::nextafter(tie, 1e9)});
        }
    }
    for (int n = -4000; n <= 4000; ++n) values.push_back(n / 128.0);
    for (int32_t units = 0; units <= 800000; units += 7) {
        values.insert(values.end(), {units / 1000.0 + 0.5, 600.0 - (units / 1000.0 + 0.5)});
    }
    uint64_t state = 88172645463325252ull; // a fixed xorshift sequence
    for (int i = 0; i < 200000; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        values.push_back((double(state >> 11) / double(1ull << 53) - 0.25) * 2000.0);
    }
    return values;
}

// The quick integer path of the usual numbers against the C locale's printf, trimmed as the
// devices trim.
TEST(DeviceNumberFormat, QuickPathAgreesWithPrintfNearTies) {
    auto trimmed = [](std::string text) {
        if (text.find('.') == std::string::npos) return text;
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
        return text;
    };
    const std::vector<double> values = numbersNearTies();
    char text[kDeviceNumberBufferSize];
    char printed[400];
    for (int decimals : {0, 2, 3, 6}) {
        for (double value : values) {
            std::snprintf(printed, sizeof printed, "%-.*f", decimals, value);
            ASSERT_EQ(std::string(text, FormatFixed(value, text, decimals)), printed) << value << " at " << decimals;
            ASSERT_EQ(std::string(text, FormatDeviceNumber(value, text, decimals)), trimmed(printed))
                << value << " at " << decimals;
            if (decimals == 2) {
                char coordinate[kDeviceNumberBufferSize + 8];
                ASSERT_EQ(std::string(coordinate, AppendHundredths(value, coordinate)), trimmed(printed)) << value;
            }
        }
    }
}

// A coordinate's inline text is FormatDeviceNumber's at 2 decimals also where it leaves the
// quick way and at its edges: values beyond the tables and at their last entries, at the
// quick way's integer limit, not finite, the largest and the smallest, zero of either sign.
TEST(DeviceNumberFormat, CoordinateTextOutsideTheTables) {
    for (double value : {1e15, -1e15, 123456.789, HUGE_VAL, -HUGE_VAL, std::nan(""), -std::nan(""),
                         -1.7976931348623157e308, 1000.0, -1000.0, 999.995, -999.995, std::nextafter(999.995, 0.0),
                         21474836.47, 21474836.48, -21474836.475, 4.9e-324, -4.9e-324, 0.0, -0.0, 0.005, -0.005}) {
        char expected[kDeviceNumberBufferSize];
        char coordinate[kDeviceNumberBufferSize + 8];
        const size_t length = FormatDeviceNumber(value, expected, 2);
        EXPECT_EQ(std::string(coordinate, AppendHundredths(value, coordinate)), std::string(expected, length))
            << value;
    }
}

// A point's two numbers written side by side are the two coordinates' texts with the character
// between them: for neighbours among the values near ties (either may be the tie, the other
// not), for a value paired with itself, and for every pair of the values beyond the quick way's
// reach (one of the two, or both), where the pair goes number by number.
TEST(DeviceNumberFormat, PointPairIsTheTwoCoordinateTexts) {
    const auto apart = [](double x, double y, char between) {
        char text[2 * kDeviceNumberBufferSize + 16];
        char* end = AppendHundredths(x, text);
        *end++ = between;
        return std::string(text, AppendHundredths(y, end));
    };
    const auto paired = [](double x, double y, char between) {
        char text[2 * kDeviceNumberBufferSize + 16];
        return std::string(text, AppendHundredthsPair(x, y, between, text));
    };
    const std::vector<double> values = numbersNearTies();
    for (size_t i = 0; i + 1 < values.size(); ++i) {
        ASSERT_EQ(paired(values[i], values[i + 1], ' '), apart(values[i], values[i + 1], ' '))
            << values[i] << ", " << values[i + 1];
        ASSERT_EQ(paired(values[i + 1], values[i], ' '), apart(values[i + 1], values[i], ' '))
            << values[i + 1] << ", " << values[i];
        ASSERT_EQ(paired(values[i], values[i], ','), apart(values[i], values[i], ',')) << values[i];
    }
    const double edges[] = {999.985, 999.99, std::nextafter(999.99, 1e9), 999.995, 1000.0, -999.99, -1000.0,
                            1e15, HUGE_VAL, -HUGE_VAL, std::nan(""), 4.9e-324, -4.9e-324, 0.0, -0.0,
                            0.005, -0.005, 0.125, 12.345, -600.5};
    for (double x : edges) {
        for (double y : edges) ASSERT_EQ(paired(x, y, ' '), apart(x, y, ' ')) << x << ", " << y;
    }
}

TEST(DeviceNumberFormat, ExtremeValuesFitTheBuffer) {
    char text[kDeviceNumberBufferSize];
    const size_t length = FormatFixed(-1.7976931348623157e308, text, 40);
    EXPECT_EQ(length, 1 + 309 + 1 + size_t(kMaxDeviceDecimals));
    EXPECT_EQ(FormatDeviceNumber(-1.7976931348623157e308, text, 2), 1 + 309u);
}

TEST(PointBuffer, RepeatedLastPointDroppedOtherEqualPointsKept) {
    PointBuffer buffer;
    const DevicePoint script[] = {{1, 2}, {1, 2}, {3, 4}, {1, 2}, {1, 2}, {1, 2.0000001}};
    for (const DevicePoint& p : script) buffer.AddPoint(p.x, p.y);
    ASSERT_EQ(buffer.Count(), 4u);
    EXPECT_EQ(buffer[0], (DevicePoint{1, 2}));
    EXPECT_EQ(buffer[1], (DevicePoint{3, 4}));
    EXPECT_EQ(buffer[2], (DevicePoint{1, 2}));
    EXPECT_EQ(buffer[3], (DevicePoint{1, 2.0000001}));

    ShortPointBuffer shorts;
    shorts.AddPoint(5, -7);
    shorts.AddPoint(5, -7);
    shorts.AddPoint(-7, 5);
    shorts.AddPoint(5, -7);
    EXPECT_EQ(shorts.Count(), 3u);
    shorts.Clear();
    EXPECT_EQ(shorts.Count(), 0u);
    EXPECT_EQ(shorts.Capacity(), 0u);
    EXPECT_EQ(shorts.Data(), nullptr);
}

TEST(PointBuffer, GrowsByFourForFewPointsAndByNPlusFourForMore) {
    PointBuffer buffer;
    // Capacity after each single point: room runs out when count + 1 reaches the capacity.
    const uint32_t expected[] = {4, 4, 4, 8, 8, 8, 8, 12};
    for (uint32_t i = 0; i < 8; ++i) {
        buffer.AddPoint(i, 0);
        EXPECT_EQ(buffer.Capacity(), expected[i]) << "after point " << i;
    }
    buffer.Reserve(4); // 8 + 4 reaches 12: grows by 4
    EXPECT_EQ(buffer.Capacity(), 16u);
    buffer.Reserve(5); // 8 + 5 is below 16: no growth
    EXPECT_EQ(buffer.Capacity(), 16u);
    buffer.Reserve(10); // 8 + 10 reaches 16: grows by 14
    EXPECT_EQ(buffer.Capacity(), 30u);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(buffer[i].x, double(i)); // kept across growth
}

TEST(PointBuffer, LongPolylinesDoubleTheCapacity) {
    // A polyline of 100,000 points grows a few dozen times, not 25,000 (which took seconds).
    PointBuffer buffer;
    uint32_t growths = 0;
    uint32_t capacity = 0;
    for (uint32_t i = 0; i < 100000; ++i) {
        buffer.AddPoint(i, 0);
        if (buffer.Capacity() != capacity) {
            if (capacity >= 64) {
                EXPECT_GE(buffer.Capacity(), 2 * capacity);
            }
            capacity = buffer.Capacity();
            ++growths;
        }
    }
    EXPECT_LT(growths, 40u);
    EXPECT_EQ(buffer[99999].x, 99999.0);
}

TEST(OutputDeviceFactory, MakesTheFormatsItServes) {
    for (int id : {0, 4, 5, 9, -1}) EXPECT_EQ(CreateOutputDevice(id), nullptr) << "id " << id;
    auto svg = CreateOutputDevice(1);
    ASSERT_NE(dynamic_cast<CSvgDevice*>(svg.get()), nullptr);
    EXPECT_FALSE(static_cast<CSvgDevice&>(*svg).Compresses());
    EXPECT_FALSE(svg->UsePenWidths());
    auto svgz = CreateOutputDevice(6);
    ASSERT_NE(dynamic_cast<CSvgDevice*>(svgz.get()), nullptr);
    EXPECT_TRUE(static_cast<CSvgDevice&>(*svgz).Compresses());
    EXPECT_TRUE(svgz->SupportsPolyPolygon());
    for (int id : {2, 3}) {
        auto hpgl = CreateOutputDevice(id);
        EXPECT_NE(dynamic_cast<CHpglDevice*>(hpgl.get()), nullptr) << "id " << id;
    }
    auto cgm = CreateOutputDevice(7);
    ASSERT_NE(dynamic_cast<CCgmDevice*>(cgm.get()), nullptr);
    EXPECT_FALSE(cgm->SupportsPolyPolygon());
    auto eps = CreateOutputDevice(8);
    ASSERT_NE(dynamic_cast<CEpsDevice*>(eps.get()), nullptr);
    EXPECT_TRUE(eps->SupportsPolyPolygon());
}

} // namespace
} // namespace tracemill::render
