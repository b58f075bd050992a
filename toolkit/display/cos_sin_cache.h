// The cosine and sine of the angles display generation turns by. A drawing's curves turn by a
// few chord angles and its references and texts by a few rotations, and the library's sine
// and cosine, called between the drawing of thousands of other things, find their tables out
// of the processor's cache: the angles asked for lately are kept, on each thread.
#pragma once

namespace tracemill {

struct CosSin {
    double cosine;
    double sine;
};

// The cosine and sine of the angle (radians), as std::cos and std::sin give them.
CosSin genCosSin(double angle);

} // namespace tracemill
