/*
 * Builds the entity object for a SAT record word. acisMakeEntity tries three factories in turn
 * (topology, then geometry, then attributes) and returns the first non-null result. The version
 * matters only for the tolerant topology words. Each factory compares the word against fixed
 * strings, and a word no factory accepts gives null, which tells the caller no reader knows it.
 */
#include "toolkit/acis/sat/acis_records.h"

#include "toolkit/acis/sat/acis_analytic_curves.h"
#include "toolkit/acis/sat/acis_analytic_surfaces.h"
#include "toolkit/acis/sat/acis_attrib.h"
#include "toolkit/acis/sat/acis_intcurve.h"
#include "toolkit/acis/sat/acis_pcurve.h"
#include "toolkit/acis/sat/acis_point.h"
#include "toolkit/acis/sat/acis_spline.h"
#include "toolkit/acis/sat/acis_topology.h"
#include "toolkit/acis/sat/acis_transform.h"
#include "toolkit/acis/sat/sat_parser.h"

namespace tracemill {
namespace {

// The tolerant words are accepted only from kVersionOf2018Files on. There "tedge-edge" makes an
// acis_Edge constructed with true. In older text the same word gives null, because it also fails
// the geometry and attribute factories.
std::unique_ptr<acis_Entity> makeTopology(std::string_view word, int version) {
    if (word == "coedge") return std::make_unique<acis_CoEdge>();
    if (word == "edge") return std::make_unique<acis_Edge>();
    if (word == "vertex") return std::make_unique<acis_Vertex>();
    // The tolerant topology records as 2018 data writes them; their form in other versions has
    // not been seen, so there they stay records no reader knows.
    if (version >= satParser::kVersionOf2018Files) {
        if (word == "tcoedge-coedge") return std::make_unique<acis_CoEdge>(true);
        if (word == "tedge-edge") return std::make_unique<acis_Edge>(true);
        if (word == "tvertex-vertex") return std::make_unique<acis_Vertex>(true);
    }
    if (word == "point") return std::make_unique<acis_Point>();
    if (word == "loop") return std::make_unique<acis_Loop>();
    if (word == "face") return std::make_unique<acis_Face>();
    if (word == "shell") return std::make_unique<acis_Shell>();
    if (word == "subshell") return std::make_unique<acis_Subshell>();
    if (word == "lump") return std::make_unique<acis_Lump>();
    if (word == "body") return std::make_unique<acis_Body>();
    if (word == "wire") return std::make_unique<acis_Wire>();
    if (word == "transform") return std::make_unique<acis_Transform>();
    return nullptr;
}

// Curve and surface records, each word mapping to exactly one class.
std::unique_ptr<acis_Entity> makeGeometry(std::string_view word) {
    if (word == "pcurve") return std::make_unique<acis_PCurve>();
    if (word == "intcurve-curve") return std::make_unique<acis_Intcurve>();
    if (word == "straight-curve") return std::make_unique<acis_Straight>();
    if (word == "ellipse-curve") return std::make_unique<acis_Ellipse>();
    if (word == "spline-surface") return std::make_unique<acis_Spline>();
    if (word == "plane-surface") return std::make_unique<acis_Plane>();
    if (word == "cone-surface") return std::make_unique<acis_Cone>();
    if (word == "sphere-surface") return std::make_unique<acis_Sphere>();
    if (word == "torus-surface") return std::make_unique<acis_Torus>();
    return nullptr;
}

std::unique_ptr<acis_Entity> makeAttribute(std::string_view word) {
    // A word not ending in "attrib" is no attribute, so null here ends the lookup with no entity.
    if (!word.ends_with("attrib")) return nullptr;
    if (word == "rgb_color-st-attrib") return std::make_unique<acis_RgbColourAttrib>();
    if (word == "colour-tsl-attrib") return std::make_unique<acis_TslColourAttrib>();
    if (word == "color-adesk-attrib") return std::make_unique<acis_AdeskColourAttrib>();
    // Any other word ending in "attrib" makes an acis_IgnoredAttrib, so its record is read past
    // rather than treated as unknown.
    return std::make_unique<acis_IgnoredAttrib>();
}

} // namespace

std::unique_ptr<acis_Entity> acisMakeEntity(std::string_view word, int version) {
    // The first factory that recognises the word decides the entity.
    if (std::unique_ptr<acis_Entity> entity = makeTopology(word, version)) return entity;
    if (std::unique_ptr<acis_Entity> entity = makeGeometry(word)) return entity;
    return makeAttribute(word);
}

} // namespace tracemill
