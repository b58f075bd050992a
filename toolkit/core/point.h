// Plain 2D and 3D points of doubles, as the drawing database stores them.
#pragma once

namespace tracemill {

struct Point2 {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const Point2&, const Point2&) = default;
};

struct Point3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    friend bool operator==(const Point3&, const Point3&) = default;
};

// The point f times the vector v away from p.
inline Point3 plus(const Point3& p, const Point3& v, double f) { return {p.x + v.x * f, p.y + v.y * f, p.z + v.z * f}; }

} // namespace tracemill
