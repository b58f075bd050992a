/*
 * Maps record kinds to their SAT record words and holds the reading and printing shared by entity
 * records. print writes "-N " with the index, or "<*> " when there is none, then the record word,
 * then the fields through printFields. readData reads the attribute reference, and in the later
 * layout the extra header fields, before handing over to readFields. setPointerField stores only
 * the attribute reference.
 */
#include "toolkit/acis/sat/acis_entity.h"

#include <ostream>

#include "toolkit/acis/kernel_diagnostics.h"
#include "toolkit/acis/sat/acis_attrib.h"
#include "toolkit/acis/sat/sat_parser.h"
#include "toolkit/acis/sat/sat_switches.h"

namespace tracemill {

// A kind not matched by the switch gives the empty string.
const char* acisRecordWord(AcisKind kind) {
    switch (kind) {
    case AcisKind::Body: return "body";
    case AcisKind::Lump: return "lump";
    case AcisKind::Shell: return "shell";
    case AcisKind::Subshell: return "subshell";
    case AcisKind::Wire: return "wire";
    case AcisKind::Face: return "face";
    case AcisKind::Loop: return "loop";
    case AcisKind::CoEdge: return "coedge";
    case AcisKind::Edge: return "edge";
    case AcisKind::Vertex: return "vertex";
    case AcisKind::Point: return "point";
    case AcisKind::Transform: return "transform";
    case AcisKind::PlaneSurface: return "plane-surface";
    case AcisKind::ConeSurface: return "cone-surface";
    case AcisKind::SphereSurface: return "sphere-surface";
    case AcisKind::TorusSurface: return "torus-surface";
    case AcisKind::SplineSurface: return "spline-surface";
    case AcisKind::StraightCurve: return "straight-curve";
    case AcisKind::EllipseCurve: return "ellipse-curve";
    case AcisKind::IntCurve: return "intcurve-curve";
    case AcisKind::PCurve: return "pcurve";
    case AcisKind::IgnoredAttrib: return "IGNORED-attrib";
    case AcisKind::RgbColourAttrib: return "rgb_color-st-attrib";
    case AcisKind::TslColourAttrib: return "colour-tsl-attrib";
    case AcisKind::AdeskColourAttrib: return "color-adesk-attrib";
    }
    return "";
}

void acis_Entity::print(std::ostream& out) const {
    // A negative index marks an entity without one. For example, index 7 prints "-7 body", while
    // index -1 prints "<*> body".
    if (mIndex >= 0) {
        out << '-' << mIndex << ' ';
    } else {
        out << "<*> ";
    }
    out << recordWord();
    printFields(out);
}

void acis_Entity::printFields(std::ostream& out) const { printPointer(out, mAttribute); }

// A target with index 3 prints " $3", and a null target prints " ---NULL---".
void acis_Entity::printPointer(std::ostream& out, const acis_Entity* target) {
    if (target) {
        out << " $" << target->index();
    } else {
        out << " ---NULL---";
    }
}

void acis_Entity::readData(satParser& parser) {
    // The attribute reference always comes first, read as one pointer for kAttributeField.
    parser.readPointers(*this, kAttributeField, 1);
    if (parser.laterLayout()) {
        // In the later layout a history number follows; it is read and discarded.
        int32_t history = 0;
        parser.readInteger(history);
        // An attribute has no further reference. A transform of 2013 and 2018 data has none
        // either; its own fields start with a number, so a reference there is the further one.
        char next = 0;
        const bool furtherReference = !isAcisAttribKind(kind()) &&
                                      (kind() != AcisKind::Transform || (parser.peekChar(next) && next == '$'));
        // The further reference is consumed as a token and not kept.
        if (furtherReference) parser.readToken();
    }
    // readFields runs last, so each record's own fields are read after the common header.
    readFields(parser);
}

void acis_Entity::setPointerField(int field, acis_Entity* target) {
    // Only the attribute field is known here. Any other field number is dropped and is reported
    // only when error details are switched on.
    if (field == kAttributeField) {
        acisSetReference(mAttribute, target);
    } else if (satSwitches().errorDetails) {
        kernelDiagnostics() << "*** ERROR: " << "Cannot setPointerField (" << field << ")" << '\n';
    }
}

} // namespace tracemill
