// The host word of every pass of a drawing object: what the hooks receive as their untyped host
// argument, one type for every hook set, so that no hook has to know which set is installed to
// read it.
#pragma once

namespace tracemill {

class CDrawingObject;
namespace render {
class COutputDevice;
}

struct PassHost {
    CDrawingObject* drawingObject = nullptr;
    render::COutputDevice* device = nullptr;  // the export's device, in a pass through the device set
};

} // namespace tracemill
