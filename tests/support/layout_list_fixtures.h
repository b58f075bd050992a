// The layout fixtures of tests/data/render (make_fixtures.py) with the layouts the program
// lists for each: model space and the paper layouts that hold a viewport, by their names in
// the drawing's code page, in order.
#pragma once

#include <string>
#include <vector>

namespace tracemill::test {

struct LayoutListFixture {
    const char* fixture;
    std::vector<std::string> layouts;
};

inline const std::vector<LayoutListFixture>& LayoutListFixtures() {
    static const std::vector<LayoutListFixture> fixtures = {
        {"layouts_without_viewport_2000.dxf", {"Model"}},
        {"layouts_936_2000.dxf", {"Model", "布局2"}},
        {"layouts_1251_2000.dxf", {"Model", "Лист1", "Лист3"}},
        // A file of 2000 or 2007 without layout records gets the two layouts of every 2000
        // drawing, its paper layout with the paper of a new drawing's.
        {"layouts_none_2000.dxf", {"Model", "Layout1"}},
        {"layouts_none_2000.dxfb", {"Model", "Layout1"}},
        {"layouts_none_2007.dxf", {"Model", "Layout1"}},
    };
    return fixtures;
}

} // namespace tracemill::test
