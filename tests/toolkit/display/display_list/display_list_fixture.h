// A drawing displayed in display-list mode through the recording hook set. The grid view lays
// the world onto the grid unit for unit on an 800 x 800 device, beside the grid's margin: world
// (x, y) with integer coordinates is grid point (x + 21, y + 21), and lands on the device at
// (x / 40 + 0.5) truncated.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../display_fixture.h"
#include "toolkit/display/display_list.h"
#include "toolkit/display/display_list_code.h"
#include "toolkit/display/display_list_view.h"

namespace tracemill::test {

class DisplayListTest : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        dbSetDisplayListMode(1);
    }

  public:
    static constexpr HostRect kScreen{0, 0, 800, 800};
    // The grid's margin on that device: half a device unit (20 grid units) and one more.
    static constexpr int32_t kMargin = 21;

    // Cell records as `cellRecords` gives them, with world points taken onto the grid (moves
    // and lines beside the margin).
    static std::vector<std::string> onTheGrid(const std::vector<std::string>& records) {
        std::vector<std::string> out;
        for (const std::string& r : records) {
            int x = 0, y = 0;
            char kind[8] = {};
            if (std::sscanf(r.c_str(), "%7s %d %d", kind, &x, &y) == 3 &&
                (std::string(kind) == "move" || std::string(kind) == "line"))
                out.push_back(std::string(kind) + " " + std::to_string(x + kMargin) + " " + std::to_string(y + kMargin));
            else
                out.push_back(r);
        }
        return out;
    }

    // What a host drew, as a sorted list: each line (from the host's pen), fill and host record
    // with the colour and width it was drawn in. A replay of the view a pass recorded draws the
    // same list, only in the order of the cells.
    static std::vector<std::string> drawnPrimitives(const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        std::string colour = "-", width = "-", pen = "-";
        for (const std::string& line : lines) {
            const size_t space = line.find(' ');
            const std::string name = line.substr(0, space), rest = space == std::string::npos ? "" : line.substr(space + 1);
            if (name == "color") {
                colour = rest;
            } else if (name == "lineWidth") {
                width = rest;
            } else if (name == "moveTo") {
                pen = rest;
            } else if (name == "lineTo") {
                out.push_back("colour " + colour + " width " + width + " line " + pen + " to " + rest);
                pen = rest;
            } else if (name == "polygon" || name == "polyPolygon" || name == "triangleStrip" ||
                       name == "rasterData" || name == "picture" || name == "fillRecord") {
                out.push_back("colour " + colour + " width " + width + " " + line);
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    static ViewBlock gridView() {
        ViewBlock view;
        view.target = {16000.0, 16000.0, 0.0, 1.0};
        view.width = 32000.0;
        view.height = 32000.0;
        return view;
    }
    // The grid view scaled about its centre (factor < 1 zooms in), then moved.
    static ViewBlock zoomed(double factor, double dx = 0.0, double dy = 0.0) {
        ViewBlock view = gridView();
        view.width *= factor;
        view.height *= factor;
        view.target.x += dx;
        view.target.y += dy;
        return view;
    }

  protected:
    void show(ViewBlock view = gridView(), HostRect device = kScreen) { begin(nullptr, device, view); }
    int prepare(ViewBlock view, HostRect device = kScreen) {
        return genPrepareView(drawing, view, device, nullptr);
    }

    // Draws a pass; true when it was a replay (a regeneration reports progress 0 first).
    bool drawPass() {
        recorder.clear();
        EXPECT_EQ(genDrawDrawing(drawing), 1);
        const std::vector<std::string> progress = recorder.linesOf("progress");
        return progress.empty() || progress.front() != "progress 0";
    }

    DisplayList& list() { return context().displayList; }

    // The records of a cell as text: "colour 7 width 0" ("colour 1 rgb FF8C00" with a true
    // colour), "move 100 100", "line 5000 100",
    // "fill", "fill with holes" (each "glyph ..." for a glyph's), "host 1 (24 bytes)".
    std::vector<std::string> cellRecords(int cell) {
        std::vector<std::string> out;
        DlistCellReader reader(list().cells[size_t(cell)].bytes);
        int32_t x = kDlistNoPoint, y = kDlistNoPoint;
        DlistRecord r;
        while (reader.next(x, y, r)) {
            switch (r.kind) {
            case DlistRecord::Kind::State: {
                std::string text;
                if (r.hasColour) text += "colour " + std::to_string(r.colour.index);
                if (r.hasColour && r.colour.isTrueColour()) text += " rgb " + dbTrueColourText(r.colour.trueColour);
                if (r.hasWidth)
                    text += std::string(text.empty() ? "" : " ") + "width " + std::to_string(r.width);
                out.push_back(text);
                break;
            }
            case DlistRecord::Kind::Move:
                out.push_back("move " + std::to_string(r.x) + " " + std::to_string(r.y));
                break;
            case DlistRecord::Kind::Line:
                out.push_back("line " + std::to_string(r.x) + " " + std::to_string(r.y));
                break;
            case DlistRecord::Kind::PolygonBracket:
                out.push_back(r.glyph ? "glyph fill" : "fill");
                break;
            case DlistRecord::Kind::PolyPolygonBracket:
                out.push_back(r.glyph ? "glyph fill with holes" : "fill with holes");
                break;
            case DlistRecord::Kind::HostRecord:
                out.push_back("host " + std::to_string(r.hostKind) + " (" + std::to_string(r.hostSize) +
                              " bytes)");
                break;
            }
        }
        if (!reader.atEnd()) out.push_back("unreadable");
        return out;
    }
    // The cells that hold records.
    std::vector<int> filledCells() {
        std::vector<int> cells;
        for (int cell = 0; cell < kDlistCellCount; ++cell) {
            if (!list().cells[size_t(cell)].bytes.empty()) cells.push_back(cell);
        }
        return cells;
    }

    EntityRecord solid(Point3 a, Point3 b, Point3 c, Point3 d) {
        EntityRecord e = entity(kEntitySolid);
        e.bodyAs<SolidBody>().corners = {a, b, c, d};
        return e;
    }
    EntityRecord text(const std::string& value, Point3 at, double height, double rotation, Handle style,
                      int16_t colour) {
        EntityRecord e = entity(kEntityText);
        TextBody& body = e.bodyAs<TextBody>();
        body.insertion = at;
        body.height = height;
        body.widthFactor = 1.0;
        body.rotation = rotation;
        body.text = value;
        body.style = style;
        e.header.colour = colour;
        return e;
    }
};

} // namespace tracemill::test
