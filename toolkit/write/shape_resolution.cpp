#include "toolkit/write/shape_resolution.h"

#include <string>

#include "toolkit/core/fonts/shape_names.h"

namespace tracemill {

// The shape-name lookups keep their last answers in the drawing's font state, which a save may
// fill: the drawing is otherwise left as it is.
bool wrShapeWithNumber(const Drawing& drawing, ShapeBody& shape, int largest) {
    if (shape.shapeNumber > 0 && shape.shapeNumber <= largest) return true;
    if (shape.name.empty()) return false;
    Handle style;
    uint8_t number = 0;
    if (!genShapeNumberByName(const_cast<Drawing*>(&drawing), shape.name, style, number) || number == 0)
        return false;
    shape.shapeNumber = number;
    shape.style = style;
    return true;
}

bool wrShapeWithName(const Drawing& drawing, ShapeBody& shape) {
    if (!shape.name.empty()) return true;
    if (shape.shapeNumber <= 0 || shape.shapeNumber > 0xFF || shape.style.isNull()) return false;
    std::string name;
    if (!genShapeNameByNumber(const_cast<Drawing*>(&drawing), shape.style, uint8_t(shape.shapeNumber), name) ||
        name.empty()) {
        return false;
    }
    shape.name = std::move(name);
    return true;
}

} // namespace tracemill
