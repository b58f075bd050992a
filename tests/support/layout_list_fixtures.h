// The layout fixtures of tests/data/render (make_fixtures.py) with the layouts the program
// lists for each: model space and the paper layouts that hold entities (a viewport, a title
// block), by their names in the drawing's code page, in order; and the one it opens on.
#pragma once

#include <string>
#include <vector>

namespace tracemill::test {

struct LayoutListFixture {
    const char* fixture;
    std::vector<std::string> layouts;
    // The index in `layouts` of the layout the drawing opens on.
    int current = 0;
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
        // Paper space that holds a title block and no viewport is a layout all the same, in a
        // file without layout records and in a layout of its own (current in the file); an
        // empty one ("Layout2" there, the paper space of model_lines.dxf) stays hidden.
        {"paper_title_none_2000.dxf", {"Model", "Layout1"}},
        {"paper_title_2000.dxf", {"Model", "Layout1"}, 1},
        {"model_lines.dxf", {"Model"}},
    };
    return fixtures;
}

} // namespace tracemill::test
