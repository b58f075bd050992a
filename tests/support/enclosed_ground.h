// Holes inside what a picture shows: the pixels of the ground that no path of ground along rows
// and columns joins to the edge of the picture (a pinhole inside a fill is one).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace tracemill::test {

// `isGround(x, y)` tells whether pixel (x, y) of a width x height picture shows the ground.
template <class IsGround> int64_t CountEnclosedGround(int width, int height, IsGround isGround) {
    if (width <= 0 || height <= 0) return 0;
    std::vector<char> reached(size_t(width) * size_t(height), 0);
    std::vector<std::pair<int, int>> todo;
    const auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        char& seen = reached[size_t(y) * size_t(width) + size_t(x)];
        if (seen || !isGround(x, y)) return;
        seen = 1;
        todo.emplace_back(x, y);
    };
    for (int x = 0; x < width; ++x) visit(x, 0), visit(x, height - 1);
    for (int y = 0; y < height; ++y) visit(0, y), visit(width - 1, y);
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        visit(x - 1, y), visit(x + 1, y), visit(x, y - 1), visit(x, y + 1);
    }
    int64_t enclosed = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            enclosed += !reached[size_t(y) * size_t(width) + size_t(x)] && isGround(x, y);
    return enclosed;
}

} // namespace tracemill::test
