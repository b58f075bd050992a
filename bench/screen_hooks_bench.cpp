// Painting a back buffer through the screen hook set: the primitives of a regeneration (short
// lines in 30 colours, the colour changing every 20 lines, and small filled triangles) sent
// through the output hook table as the entity walk sends them, into a 1920 x 1080 image. The
// best of five passes gives the figure.
//
// Run: build/bench/screen_hooks_bench [line count]
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench_arguments.h"
#include "app/render/gdi_output_state.h"
#include "app/render/hook_sets.h"
#include "platform/gdi/image_device_context.h"
#include "screen_set_toolkit.h"
#include "toolkit/core/output_hook_table.h"

namespace {

// One recorded hook call: Move and Line use points[0], Triangle uses all three points, and colour
// is read only by Colour, as an index passed through dbIndexColour.
struct Primitive {
    enum Kind { Colour, Move, Line, Triangle } kind;
    tracemill::DevicePoint points[3];
    int16_t colour;
};

// The seed is fixed, so every run replays the same primitives; with the default 1,000,000 lines
// that is 3,000,000 moves and lines plus 50,000 colours and 50,000 triangles.
std::vector<Primitive> makeRegeneration(int lines) {
    std::mt19937 random(20261211);
    std::uniform_int_distribution<int32_t> x(0, 1919);
    std::uniform_int_distribution<int32_t> y(0, 1079);
    std::uniform_int_distribution<int32_t> step(-40, 40);
    std::vector<Primitive> primitives;
    for (int i = 0; i < lines; ++i) {
        // Colour indices cycle through 10 to 39: i = 40 gives 10 + 2 % 30 = 12, and i = 600 gives
        // 10 + 30 % 30 = 10 again.
        if (i % 20 == 0) primitives.push_back({Primitive::Colour, {}, int16_t(10 + (i / 20) % 30)});
        const tracemill::DevicePoint from{x(random), y(random)};
        primitives.push_back({Primitive::Move, {from}, 0});
        // Each end may move up to 40 pixels on either axis, so a line that starts near the border
        // can end outside the 1920 x 1080 image.
        primitives.push_back({Primitive::Line, {{from.x + step(random), from.y + step(random)}}, 0});
        if (i % 20 == 10) {
            const tracemill::DevicePoint a{x(random), y(random)};
            // A right triangle with legs of 30 pixels, which can also reach past the image's right
            // or bottom edge.
            primitives.push_back({Primitive::Triangle, {a, {a.x + 30, a.y}, {a.x, a.y + 30}}, 0});
        }
    }
    return primitives;
}

} // namespace

constexpr const char* kUsage =
    "usage: screen_hooks_bench [LINES]\n"
    "  paints LINES short lines (1000000) and their triangles through the screen hook set\n";

int main(int argc, char** argv) {
    using namespace tracemill;
    bench::checkPlainArguments(argc, argv, kUsage, 1);
    // std::atoi gives 0 for a non-numeric argument, which leaves a pass with no primitives.
    const int lines = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QGuiApplication application(argc, argv);
    const bench::ScreenSetToolkit toolkit;
    if (!toolkit.started()) return 2;
    const std::vector<Primitive> regeneration = makeRegeneration(lines);

    QImage image(1920, 1080, QImage::Format_RGB32);
    std::vector<double> seconds;
    OutputHookTable& hooks = *gOutputHookTable;
    for (int pass = 0; pass < 5; ++pass) {
        // Every pass starts from a white image and a fresh context, and the output state's target
        // is cleared before that context goes out of scope.
        image.fill(Qt::white);
        gdi::ImageDeviceContext dc(image);
        GetGdiOutputState().target = &dc;
        const auto start = std::chrono::steady_clock::now();
        for (const Primitive& p : regeneration) {
            switch (p.kind) {
            case Primitive::Colour: hooks.color(dbIndexColour(p.colour), nullptr); break;
            case Primitive::Move: hooks.moveTo(p.points[0].x, p.points[0].y, nullptr); break;
            case Primitive::Line: hooks.lineTo(p.points[0].x, p.points[0].y, nullptr); break;
            case Primitive::Triangle: hooks.polygon(PointRange{0, 2}, p.points, nullptr); break;
            }
        }
        // Ending the context falls inside the timed span, so any work it finishes there is
        // counted.
        dc.end();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        GetGdiOutputState().target = nullptr;
    }
    // After sorting, front is the best pass, the middle one the median (index 2 of 5) and back the
    // worst.
    std::sort(seconds.begin(), seconds.end());
    std::printf("%zu primitives a pass (%d lines of up to 40 pixels, %d triangles, %d colour changes)\n",
                regeneration.size(), lines, lines / 20, (lines + 19) / 20);
    std::printf("pass: best %.3f s, median %.3f s, worst %.3f s\n", seconds.front(), seconds[seconds.size() / 2],
                seconds.back());
    std::printf("primitives per second: %.0f\n", double(regeneration.size()) / seconds.front());
    return 0;
}
