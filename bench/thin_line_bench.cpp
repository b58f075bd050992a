// Thin solid lines written into the 32-bit pixels of a 4,096 x 4,096 image, as the bitmap
// export draws them: 300,000 lines between random points in and around the image. The fill
// that steps an address a row or a pixel at a time runs beside the general walk that tests and
// addresses each pixel on its own (the way before), on the same lines, and the stepped fill on
// 1 to 8 threads, a band of rows each (the export's way on a large image: the lines cover the
// image 37 times over, so the bands draw them from the last on); the rate is pixels/s. (The
// bands' ways before, in order and clipping every line again in each band, are gone.)
//
// Run: build/bench/thin_line_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "platform/gdi/banded_lines.h"
#include "platform/gdi/line_raster.h"

namespace tracemill::gdi {
namespace {

constexpr int kSide = 4096;
constexpr std::ptrdiff_t kStride = kSide * 4;

struct Scene {
    std::vector<std::pair<Point, Point>> lines;
    uint8_t* pixels = nullptr;
    int64_t pixelCount = 0; // of all lines together
    Scene() {
        std::mt19937 random(1);
        std::uniform_int_distribution<int> coordinate(-600, kSide + 600);
        for (int i = 0; i < 300000; ++i)
            lines.push_back({{coordinate(random), coordinate(random)}, {coordinate(random), coordinate(random)}});
        // In small pages, as the bitmap export lays its surface.
        const size_t bytes = size_t(kStride) * kSide;
        pixels = static_cast<uint8_t*>(std::malloc(bytes));
        for (size_t i = 0; i < bytes; ++i) pixels[i] = 0xFF;
        for (const auto& [from, to] : lines)
            forEachThinLinePixel(from, to, Rect{0, 0, kSide, kSide}, [&](int32_t, int32_t, int64_t) { ++pixelCount; });
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void ThinLinesStepped(benchmark::State& state) {
    Scene& s = scene();
    uint32_t colour = 0;
    for (auto _ : state)
        for (const auto& [from, to] : s.lines) fillThinLine32(from, to, Rect{0, 0, kSide, kSide}, s.pixels, kStride, ++colour);
    benchmark::DoNotOptimize(s.pixels[0]);
    state.SetItemsProcessed(int64_t(state.iterations()) * s.pixelCount);
}
BENCHMARK(ThinLinesStepped)->Unit(benchmark::kMillisecond);

// The same fill band by band, as the export writes a large image's lines: the arguments are
// the threads and the rows of a band (0: as many as stay in the cache; wall time).
void ThinLinesBanded(benchmark::State& state) {
    Scene& s = scene();
    uint32_t colour = 0;
    for (auto _ : state) {
        BandedLines banded(s.pixels, kStride, kSide, kSide, unsigned(state.range(0)), int32_t(state.range(1)));
        for (const auto& [from, to] : s.lines) banded.add(from, to, Rect{0, 0, kSide, kSide}, ++colour);
        banded.flush();
    }
    benchmark::DoNotOptimize(s.pixels[0]);
    state.SetItemsProcessed(int64_t(state.iterations()) * s.pixelCount);
}
BENCHMARK(ThinLinesBanded)
    ->Args({1, 0})
    ->Args({1, 4096})
    ->Args({1, 512})
    ->Args({1, 64})
    ->Args({1, 32})
    ->Args({1, 16})
    ->Args({1, 8})
    ->Args({1, 128})
    ->Args({1, 256})
    ->Args({2, 0})
    ->Args({4, 0})
    ->Args({8, 0})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void ThinLinesPixelByPixel(benchmark::State& state) {
    Scene& s = scene();
    uint32_t colour = 0;
    for (auto _ : state)
        for (const auto& [from, to] : s.lines) {
            ++colour;
            forEachThinLinePixel(from, to, Rect{0, 0, kSide, kSide}, [&](int32_t x, int32_t y, int64_t) {
                reinterpret_cast<uint32_t*>(s.pixels + y * kStride)[x] = colour;
            });
        }
    benchmark::DoNotOptimize(s.pixels[0]);
    state.SetItemsProcessed(int64_t(state.iterations()) * s.pixelCount);
}
BENCHMARK(ThinLinesPixelByPixel)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tracemill::gdi

BENCHMARK_MAIN();
