/*
 * Reads straight and ellipse curve records from SAT data and answers geometric queries on them.
 * Each readFields takes its geometry fields in a fixed order, builds the underlying line or
 * ellipse, and reads the curve's range last.
 */
#include "toolkit/acis/sat/acis_analytic_curves.h"

#include <cmath>

#include "base/math_constants.h"
#include "toolkit/acis/geometry/plane.h"
#include "toolkit/acis/sat/sat_parser.h"

namespace tracemill {

// The tangent is the line's direction at every parameter, so t is ignored.
aVector acis_Straight::tangentAt(double /*t*/) const { return mLine.direction(); }

void acis_Straight::readFields(satParser& parser) {
    aPoint root;
    aVector direction;
    parser.readPoint(root);
    parser.readVector(direction);
    mLine = c_Line(root, direction);
    readRange(parser);
}

acis_Ellipse::acis_Ellipse() : acis_Curve(AcisKind::EllipseCurve), mEllipse(kOrigin, kXAxis, kZAxis, 1.0, 1.0) {}

bool acis_Ellipse::planeOf(c_Plane& plane) const {
    plane = c_Plane(mEllipse.centre(), mNormal);
    return true;
}

// The ellipse parameter runs over one full turn, from -pi to pi.
double acis_Ellipse::maxParam() const { return kPi; }
double acis_Ellipse::minParam() const { return -kPi; }

void acis_Ellipse::readFields(satParser& parser) {
    aPoint centre;
    parser.readPoint(centre);
    parser.readVector(mNormal);
    parser.readVector(mMajorAxis);
    parser.readDouble(mRatio);
    // The major axis vector's length is the semi-major radius, and the minor radius is that length
    // times |ratio|. For example, a length of 4 with ratio -0.5 gives radii 4 and 2.
    const double a = mMajorAxis.length();
    mEllipse = c_Ellipse(centre, mMajorAxis, mNormal, a, a * std::fabs(mRatio));
    readRange(parser);
}

} // namespace tracemill
