/*
 * Describes every drawing header variable in one table, in the order of the written header, and
 * builds from it at compile time two name-sorted tables: one of the variables that hold a value
 * and one of the variables that name a table entry, so that each lookup by name is a binary
 * search. Each row links a name to a value type, a limit, a pointer to the HeaderBlock member that
 * stores it, a form, a group number and a version set. Rows with an empty name and type None are
 * markers in the file order and hold no value. A caller finds a row with dbFindHeaderVariable,
 * then reads or writes the block through that row with dbGetHeaderValue or dbSetHeaderValue.
 * dbInitHeader resets a block, and dbHeaderDateFromDxf splits a DXF date number into whole days
 * and milliseconds.
 */
#include "toolkit/core/header_block.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "toolkit/core/system_context.h"

namespace tracemill {
namespace {

using T = HeaderValueType;
using F = DxfHeaderForm;
using H = HeaderBlock;
// Every bit of the one-byte version set, for rows present in all versions; other rows get their
// set from versions(first, last), which passes its range to dbDxfHeaderVersions.
constexpr uint8_t kAll = 0xFF;
// Being constexpr, it lets the table below, and the tables derived from it, be built entirely at
// compile time.
constexpr uint8_t versions(int first, int last) { return dbDxfHeaderVersions(first, last); }
// Short names for the flags in a row's extent column; kRelease is carried only by the rows between
// the StopUnlessRelease and Stop markers of version 4.
constexpr uint8_t kExtentAny = kDxfHeaderExtentAny;
constexpr uint8_t kExtentAll = kDxfHeaderExtentAll;
constexpr uint8_t kRelease = kDxfHeaderRelease;

// In the order of the written file; a name twice is the same variable at another place in
// other versions.
constexpr HeaderVariable kHeaderVariables[] = {
{"ACADVER", T::Text, 7, &H::acadver, F::AcadVer, 1, kAll, kExtentAll},
    {"ACADMAINTVER", T::I16, 0, &H::acadmaintver, F::AcadMaintVer, 70, versions(6, 7), kExtentAll},
    {"DWGCODEPAGE", T::CodePage, 0, &H::dwgcodepage, F::CodePage, 3, versions(3, 7)},
    {"INSBASE", T::Point3, 0, &H::insbase, F::Point3, 10, kAll, 0, 3},
    {"EXTMIN", T::Point3, 0, &H::extmin, F::Point3, 10, kAll, kExtentAny, 4},
    {"EXTMAX", T::Point3, 0, &H::extmax, F::Point3, 10, kAll, kExtentAny, 4},
    {"LIMMIN", T::Point2, 0, &H::limmin, F::Point2, 10, kAll},
    {"LIMMAX", T::Point2, 0, &H::limmax, F::Point2, 10, kAll},
    {"VIEWCTR", T::Point3, 0, &H::viewctr, F::Point2, 10, versions(0, 3)},
    {"VIEWSIZE", T::Double, 0, &H::viewsize, F::Double, 40, versions(0, 3)},
    {"SNAPMODE", T::I16, 0, &H::snapmode, F::Int16, 70, versions(0, 4)},
    {"SNAPUNIT", T::Point2, 0, &H::snapunit, F::Point2, 10, versions(0, 4)},
    {"SNAPBASE", T::Point2, 0, &H::snapbase, F::Point2, 10, versions(0, 3)},
    {"SNAPANG", T::Double, 0, &H::snapang, F::Angle, 50, versions(0, 3)},
    {"SNAPSTYLE", T::I16, 0, &H::snapstyle, F::Int16, 70, versions(0, 3)},
    {"SNAPISOPAIR", T::I16, 0, &H::snapisopair, F::Int16, 70, versions(0, 4)},
    {"GRIDMODE", T::I16, 0, &H::gridmode, F::Int16, 70, versions(0, 3)},
    {"GRIDUNIT", T::Point2, 0, &H::gridunit, F::Point2, 10, versions(0, 4)},
    {"ORTHOMODE", T::I16, 0, &H::orthomode, F::Int16, 70, kAll},
    {"REGENMODE", T::I16, 0, &H::regenmode, F::Int16, 70, kAll},
    {"FILLMODE", T::I16, 0, &H::fillmode, F::Int16, 70, kAll},
    {"QTEXTMODE", T::I16, 0, &H::qtextmode, F::Int16, 70, kAll},
    {"MIRRTEXT", T::I16, 0, &H::mirrtext, F::Int16, 70, versions(3, 7)},
    {"DRAGMODE", T::I16, 0, &H::dragmode, F::Int16, 70, versions(0, 6)},
    {"LTSCALE", T::Double, 0, &H::ltscale, F::Double, 40, kAll},
    {"OSMODE", T::I16, 0, &H::osmode, F::Int16, 70, versions(0, 6)},
    {"ATTMODE", T::I16, 0, &H::attmode, F::Int16, 70, kAll},
    {"TEXTSIZE", T::Double, 0, &H::textsize, F::Double, 40, kAll},
    {"TRACEWID", T::Double, 0, &H::tracewid, F::Double, 40, kAll},
    {"TEXTSTYLE", T::EntryName, uint16_t(HeaderEntryName::Textstyle), {}, F::EntryName, 7, kAll},
    {"CLAYER", T::EntryName, uint16_t(HeaderEntryName::Clayer), {}, F::EntryName, 8, kAll},
    {"CELTYPE", T::EntryName, uint16_t(HeaderEntryName::Celtype), {}, F::EntryName, 6, kAll},
    {"CECOLOR", T::I16, 0, &H::cecolor, F::Int16, 62, kAll},
    {"CELTSCALE", T::Double, 0, &H::celtscale, F::Double, 40, versions(5, 7)},
    {"DELOBJ", T::U8, 0, &H::delobj, F::Int16, 70, versions(5, 6)},
    {"DISPSILH", T::U8, 0, &H::dispsilh, F::Int16, 70, versions(5, 7)},
    {"DIMSCALE", T::Double, 0, &H::dimscale, F::Double, 40, kAll},
    {"DIMASZ", T::Double, 0, &H::dimasz, F::Double, 40, kAll},
    {"DIMEXO", T::Double, 0, &H::dimexo, F::Double, 40, kAll},
    {"DIMDLI", T::Double, 0, &H::dimdli, F::Double, 40, kAll},
    {"DIMRND", T::Double, 0, &H::dimrnd, F::Double, 40, kAll},
    {"DIMDLE", T::Double, 0, &H::dimdle, F::Double, 40, kAll},
    {"DIMEXE", T::Double, 0, &H::dimexe, F::Double, 40, kAll},
    {"DIMTP", T::Double, 0, &H::dimtp, F::Double, 40, kAll},
    {"DIMTM", T::Double, 0, &H::dimtm, F::Double, 40, kAll},
    {"DIMTXT", T::Double, 0, &H::dimtxt, F::Double, 40, kAll},
    {"DIMCEN", T::Double, 0, &H::dimcen, F::Double, 40, kAll},
    {"DIMTSZ", T::Double, 0, &H::dimtsz, F::Double, 40, kAll},
    {"DIMTOL", T::U8, 0, &H::dimtol, F::Int16, 70, kAll},
    {"DIMLIM", T::U8, 0, &H::dimlim, F::Int16, 70, kAll},
    {"DIMTIH", T::U8, 0, &H::dimtih, F::Int16, 70, kAll},
    {"DIMTOH", T::U8, 0, &H::dimtoh, F::Int16, 70, kAll},
    {"DIMSE1", T::U8, 0, &H::dimse1, F::Int16, 70, kAll},
    {"DIMSE2", T::U8, 0, &H::dimse2, F::Int16, 70, kAll},
    {"DIMTAD", T::U8, 0, &H::dimtad, F::Int16, 70, kAll},
    {"DIMZIN", T::U8, 0, &H::dimzin, F::Int16, 70, kAll},
    {"DIMBLK", T::Text, 32, &H::dimblk, F::ArrowBlock, 1, kAll},
    {"DIMASO", T::U8, 0, &H::dimaso, F::Int16, 70, versions(1, 7)},
    {"DIMSHO", T::U8, 0, &H::dimsho, F::Int16, 70, versions(1, 7)},
    {"DIMPOST", T::Text, 16, &H::dimpost, F::Text, 1, versions(1, 7)},
    {"DIMAPOST", T::Text, 16, &H::dimapost, F::Text, 1, versions(1, 7)},
    {"DIMALT", T::U8, 0, &H::dimalt, F::Int16, 70, versions(1, 7)},
    {"DIMALTD", T::U8, 0, &H::dimaltd, F::Int16, 70, versions(1, 7)},
    {"DIMALTF", T::Double, 0, &H::dimaltf, F::Double, 40, versions(1, 7)},
    {"DIMLFAC", T::Double, 0, &H::dimlfac, F::Double, 40, versions(1, 7)},
    {"DIMTOFL", T::U8, 0, &H::dimtofl, F::Int16, 70, versions(3, 7)},
    {"DIMTVP", T::Double, 0, &H::dimtvp, F::Double, 40, versions(3, 7)},
    {"DIMTIX", T::U8, 0, &H::dimtix, F::Int16, 70, versions(3, 7)},
    {"DIMSOXD", T::U8, 0, &H::dimsoxd, F::Int16, 70, versions(3, 7)},
    {"DIMSAH", T::U8, 0, &H::dimsah, F::Int16, 70, versions(3, 7)},
    {"DIMBLK1", T::Text, 32, &H::dimblk1, F::ArrowBlock, 1, versions(3, 7)},
    {"DIMBLK2", T::Text, 32, &H::dimblk2, F::ArrowBlock, 1, versions(3, 7)},
    {"DIMSTYLE", T::EntryName, uint16_t(HeaderEntryName::Dimstyle), {}, F::EntryName, 2, versions(4, 7)},
    {"DIMCLRD", T::I16, 0, &H::dimclrd, F::Int16, 70, versions(4, 7)},
    {"DIMCLRE", T::I16, 0, &H::dimclre, F::Int16, 70, versions(4, 7)},
    {"DIMCLRT", T::I16, 0, &H::dimclrt, F::Int16, 70, versions(4, 7)},
    {"DIMTFAC", T::Double, 0, &H::dimtfac, F::Double, 40, versions(4, 7)},
    {"DIMGAP", T::Double, 0, &H::dimgap, F::Double, 40, versions(4, 7)},
    {"DIMJUST", T::U8, 0, &H::dimjust, F::Int16, 70, versions(5, 7)},
    {"DIMSD1", T::U8, 0, &H::dimsd1, F::Int16, 70, versions(5, 7)},
    {"DIMSD2", T::U8, 0, &H::dimsd2, F::Int16, 70, versions(5, 7)},
    {"DIMTOLJ", T::U8, 0, &H::dimtolj, F::Int16, 70, versions(5, 7)},
    {"DIMTZIN", T::U8, 0, &H::dimtzin, F::Int16, 70, versions(5, 7)},
    {"DIMALTZ", T::U8, 0, &H::dimaltz, F::Int16, 70, versions(5, 7)},
    {"DIMALTTZ", T::U8, 0, &H::dimalttz, F::Int16, 70, versions(5, 7)},
    {"DIMFIT", T::U8, 0, &H::dimatfit, F::DimFit, 70, versions(5, 6)},
    {"DIMUPT", T::U8, 0, &H::dimupt, F::Int16, 70, versions(5, 7)},
    {"DIMUNIT", T::I16, 0, &H::dimlunit, F::DimUnit, 70, versions(5, 6)},
    {"DIMDEC", T::I16, 0, &H::dimdec, F::Int16, 70, versions(5, 7)},
    {"DIMTDEC", T::I16, 0, &H::dimtdec, F::Int16, 70, versions(5, 7)},
    {"DIMALTU", T::I16, 0, &H::dimaltu, F::Int16, 70, versions(5, 7)},
    {"DIMALTTD", T::I16, 0, &H::dimalttd, F::Int16, 70, versions(5, 7)},
    {"DIMTXSTY", T::EntryName, uint16_t(HeaderEntryName::Dimtxsty), {}, F::EntryName, 7, versions(5, 7)},
    {"DIMAUNIT", T::I16, 0, &H::dimaunit, F::Int16, 70, versions(5, 7)},
    {"DIMADEC", T::I16, 0, &H::dimadec, F::Int16, 70, versions(7, 7)},
    {"DIMALTRND", T::Double, 0, &H::dimaltrnd, F::Double, 40, versions(7, 7)},
    {"DIMAZIN", T::I16, 0, &H::dimazin, F::Int16, 70, versions(7, 7)},
    {"DIMDSEP", T::I16, 0, &H::dimdsep, F::Int16, 70, versions(7, 7)},
    {"DIMATFIT", T::U8, 0, &H::dimatfit, F::Int16, 70, versions(7, 7)},
    {"DIMFRAC", T::I16, 0, &H::dimfrac, F::Int16, 70, versions(7, 7)},
    {"DIMLDRBLK", T::Text, 32, &H::dimldrblk, F::ArrowBlock, 1, versions(7, 7)},
    {"DIMLUNIT", T::I16, 0, &H::dimlunit, F::Int16, 70, versions(7, 7)},
    {"DIMLWD", T::I16, 0, &H::dimlwd, F::Int16, 70, versions(7, 7)},
    {"DIMLWE", T::I16, 0, &H::dimlwe, F::Int16, 70, versions(7, 7)},
    {"DIMTMOVE", T::I16, 0, &H::dimtmove, F::Int16, 70, versions(7, 7)},
    {"LUNITS", T::I16, 0, &H::lunits, F::Int16, 70, kAll},
    {"LUPREC", T::I16, 0, &H::luprec, F::Int16, 70, kAll},
    {"AXISMODE", T::I16, 0, &H::axismode, F::Int16, 70, versions(0, 4)},
    {"AXISUNIT", T::Point2, 0, &H::axisunit, F::Point2, 10, versions(0, 4)},
    {"SKETCHINC", T::Double, 0, &H::sketchinc, F::Double, 40, kAll},
    {"FILLETRAD", T::Double, 0, &H::filletrad, F::Double, 40, kAll},
    {"AUNITS", T::I16, 0, &H::aunits, F::Int16, 70, kAll},
    {"AUPREC", T::I16, 0, &H::auprec, F::Int16, 70, kAll},
    {"MENU", T::Text, 61, &H::menu, F::Text, 1, kAll},
    {"ELEVATION", T::Double, 0, &H::elevation, F::Double, 40, kAll},
    {"PELEVATION", T::Double, 0, &H::pelevation, F::Double, 40, versions(4, 7)},
    {"THICKNESS", T::Double, 0, &H::thickness, F::Double, 40, kAll},
    {"VIEWDIR", T::Point3, 0, &H::viewdir, F::Point3, 10, versions(0, 2)},
    {"LIMCHECK", T::I16, 0, &H::limcheck, F::Int16, 70, kAll},
    {"BLIPMODE", T::I16, 0, &H::blipmode, F::Int16, 70, versions(0, 6)},
    {"CHAMFERA", T::Double, 0, &H::chamfera, F::Double, 40, kAll},
    {"CHAMFERB", T::Double, 0, &H::chamferb, F::Double, 40, kAll},
    {"CHAMFERC", T::Double, 0, &H::chamferc, F::Double, 40, versions(5, 7)},
    {"CHAMFERD", T::Double, 0, &H::chamferd, F::Double, 40, versions(5, 7)},
    {"FASTZOOM", T::I16, 0, &H::fastzoom, F::Int16, 70, versions(0, 2)},
    {"SKPOLY", T::I16, 0, &H::skpoly, F::Int16, 70, kAll},
    {"TDCREATE", T::Date, 0, &H::tdcreate, F::Date, 40, kAll},
    {"TDUCREATE", T::Date, 0, &H::tducreate, F::Date, 40, versions(7, 7)},
    {"TDUPDATE", T::Date, 0, &H::tdupdate, F::Date, 40, kAll},
    {"TDUUPDATE", T::Date, 0, &H::tduupdate, F::Date, 40, versions(7, 7)},
    {"TDINDWG", T::Date, 0, &H::tdindwg, F::Duration, 40, kAll},
    {"TDUSRTIMER", T::Date, 0, &H::tdusrtimer, F::Duration, 40, kAll},
    {"USRTIMER", T::I16, 0, &H::usrtimer, F::Int16, 70, kAll},
    {"ANGBASE", T::Double, 0, &H::angbase, F::Angle, 50, kAll},
    {"ANGDIR", T::I16, 0, &H::angdir, F::Int16, 70, kAll},
    {"PDMODE", T::I16, 0, &H::pdmode, F::Int16, 70, kAll},
    {"PDSIZE", T::Double, 0, &H::pdsize, F::Double, 40, kAll},
    {"PLINEWID", T::Double, 0, &H::plinewid, F::Double, 40, kAll},
    {"COORDS", T::I16, 0, &H::coords, F::Int16, 70, versions(0, 6)},
    {"SPLFRAME", T::I16, 0, &H::splframe, F::Int16, 70, versions(2, 7)},
    {"SPLINETYPE", T::I16, 0, &H::splinetype, F::Int16, 70, versions(3, 7)},
    {"SPLINESEGS", T::I16, 0, &H::splinesegs, F::Int16, 70, versions(2, 7)},
    {"ATTDIA", T::I16, 0, &H::attdia, F::Int16, 70, versions(2, 6)},
    {"ATTREQ", T::I16, 0, &H::attreq, F::Int16, 70, versions(2, 6)},
    {"HANDLING", T::I16, 0, &H::handling, F::Int16, 70, versions(3, 6)},
    {"HANDSEED", T::Handle, 8, &H::handseed, F::HandSeed, 5, versions(3, 7)},
    {"SURFTAB1", T::I16, 0, &H::surftab1, F::Int16, 70, versions(3, 7)},
    {"SURFTAB2", T::I16, 0, &H::surftab2, F::Int16, 70, versions(3, 7)},
    {"SURFTYPE", T::I16, 0, &H::surftype, F::Int16, 70, versions(3, 7)},
    {"SURFU", T::I16, 0, &H::surfu, F::Int16, 70, versions(3, 7)},
    {"SURFV", T::I16, 0, &H::surfv, F::Int16, 70, versions(3, 7)},
    {"FLATLAND", T::I16, 0, &H::flatland, F::Int16, 70, versions(3, 3)},
    {"UCSBASE", T::EntryName, uint16_t(HeaderEntryName::Ucsbase), {}, F::EntryName, 2, versions(7, 7)},
    {"UCSNAME", T::EntryName, uint16_t(HeaderEntryName::Ucsname), {}, F::EntryName, 2, versions(3, 7)},
    {"UCSORG", T::Point3, 0, &H::ucsorg, F::Point3Full, 10, versions(3, 7)},
    {"UCSXDIR", T::Point3, 0, &H::ucsxdir, F::Point3Full, 10, versions(3, 7)},
    {"UCSYDIR", T::Point3, 0, &H::ucsydir, F::Point3Full, 10, versions(3, 7)},
    {"UCSORTHOREF", T::EntryName, uint16_t(HeaderEntryName::Ucsorthoref), {}, F::EntryName, 2, versions(7, 7)},
    {"UCSORTHOVIEW", T::I16, 0, &H::ucsorthoview, F::Int16, 70, versions(7, 7)},
    {"UCSORGTOP", T::Point3, 0, &H::ucsorgtop, F::Point3Full, 10, versions(7, 7)},
    {"UCSORGBOTTOM", T::Point3, 0, &H::ucsorgbottom, F::Point3Full, 10, versions(7, 7)},
    {"UCSORGLEFT", T::Point3, 0, &H::ucsorgleft, F::Point3Full, 10, versions(7, 7)},
    {"UCSORGRIGHT", T::Point3, 0, &H::ucsorgright, F::Point3Full, 10, versions(7, 7)},
    {"UCSORGFRONT", T::Point3, 0, &H::ucsorgfront, F::Point3Full, 10, versions(7, 7)},
    {"UCSORGBACK", T::Point3, 0, &H::ucsorgback, F::Point3Full, 10, versions(7, 7)},
    {"PUCSBASE", T::EntryName, uint16_t(HeaderEntryName::Pucsbase), {}, F::EntryName, 2, versions(7, 7)},
    {"PUCSNAME", T::EntryName, uint16_t(HeaderEntryName::Pucsname), {}, F::EntryName, 2, versions(4, 7)},
    {"PUCSORG", T::Point3, 0, &H::pucsorg, F::Point3Full, 10, versions(4, 7)},
    {"PUCSXDIR", T::Point3, 0, &H::pucsxdir, F::Point3Full, 10, versions(4, 7)},
    {"PUCSYDIR", T::Point3, 0, &H::pucsydir, F::Point3Full, 10, versions(4, 7)},
    {"PUCSORTHOREF", T::EntryName, uint16_t(HeaderEntryName::Pucsorthoref), {}, F::EntryName, 2, versions(7, 7)},
    {"PUCSORTHOVIEW", T::I16, 0, &H::pucsorthoview, F::Int16, 70, versions(7, 7)},
    {"PUCSORGTOP", T::Point3, 0, &H::pucsorgtop, F::Point3Full, 10, versions(7, 7)},
    {"PUCSORGBOTTOM", T::Point3, 0, &H::pucsorgbottom, F::Point3Full, 10, versions(7, 7)},
    {"PUCSORGLEFT", T::Point3, 0, &H::pucsorgleft, F::Point3Full, 10, versions(7, 7)},
    {"PUCSORGRIGHT", T::Point3, 0, &H::pucsorgright, F::Point3Full, 10, versions(7, 7)},
    {"PUCSORGFRONT", T::Point3, 0, &H::pucsorgfront, F::Point3Full, 10, versions(7, 7)},
    {"PUCSORGBACK", T::Point3, 0, &H::pucsorgback, F::Point3Full, 10, versions(7, 7)},
    {"USERI1", T::UserInt, 0, &H::useri, F::Int16, 70, kAll},
    {"USERI2", T::UserInt, 1, &H::useri, F::Int16, 70, kAll},
    {"USERI3", T::UserInt, 2, &H::useri, F::Int16, 70, kAll},
    {"USERI4", T::UserInt, 3, &H::useri, F::Int16, 70, kAll},
    {"USERI5", T::UserInt, 4, &H::useri, F::Int16, 70, kAll},
    {"USERR1", T::UserReal, 0, &H::userr, F::Double, 40, kAll},
    {"USERR2", T::UserReal, 1, &H::userr, F::Double, 40, kAll},
    {"USERR3", T::UserReal, 2, &H::userr, F::Double, 40, kAll},
    {"USERR4", T::UserReal, 3, &H::userr, F::Double, 40, kAll},
    {"USERR5", T::UserReal, 4, &H::userr, F::Double, 40, kAll},
    {"WORLDVIEW", T::I16, 0, &H::worldview, F::Int16, 70, versions(3, 7)},
    {"", T::None, 0, {}, F::Stop, 0, versions(0, 3)},
    {"SHADEDGE", T::I16, 0, &H::shadedge, F::Int16, 70, versions(4, 7)},
    {"SHADEDIF", T::I16, 0, &H::shadedif, F::Int16, 70, versions(4, 7)},
    {"TILEMODE", T::I16, 0, &H::tilemode, F::Int16, 70, versions(4, 7)},
    {"MAXACTVP", T::I16, 0, &H::maxactvp, F::Int16, 70, versions(4, 7)},
    {"PINSBASE", T::Point3, 0, &H::pinsbase, F::Point3, 10, versions(4, 7)},
    {"PLIMCHECK", T::I16, 0, &H::plimcheck, F::Int16, 70, versions(4, 7)},
    {"PEXTMIN", T::Point3, 0, &H::pextmin, F::Point3, 10, versions(4, 7)},
    {"PEXTMAX", T::Point3, 0, &H::pextmax, F::Point3, 10, versions(4, 7)},
    {"PLIMMIN", T::Point2, 0, &H::plimmin, F::Point2, 10, versions(4, 7)},
    {"PLIMMAX", T::Point2, 0, &H::plimmax, F::Point2, 10, versions(4, 7)},
    {"UNITMODE", T::I16, 0, &H::unitmode, F::Int16, 70, versions(4, 7)},
    {"VISRETAIN", T::I16, 0, &H::visretain, F::Int16, 70, versions(4, 7)},
    {"", T::None, 0, {}, F::StopUnlessRelease, 0, versions(4, 4)},
    {"PLINEGEN", T::I16, 0, &H::plinegen, F::Int16, 70, versions(4, 7), kRelease},
    {"PSLTSCALE", T::I16, 0, &H::psltscale, F::Int16, 70, versions(4, 7), kRelease},
    {"TREEDEPTH", T::I16, 0, &H::treedepth, F::Int16, 70, versions(4, 7), kRelease},
    {"DWGCODEPAGE", T::CodePage, 0, &H::dwgcodepage, F::CodePagePlain, 3, versions(4, 4), kRelease},
    {"", T::None, 0, {}, F::Stop, 0, versions(4, 4)},
    {"PICKSTYLE", T::U8, 0, &H::pickstyle, F::Int16, 70, versions(5, 6)},
    {"CMLSTYLE", T::EntryName, uint16_t(HeaderEntryName::Cmlstyle), {}, F::EntryName, 2, versions(5, 7)},
    {"CMLJUST", T::I16, 0, &H::cmljust, F::Int16, 70, versions(5, 7)},
    {"CMLSCALE", T::Double, 0, &H::cmlscale, F::Double, 40, versions(5, 7)},
    {"PROXYGRAPHICS", T::U8, 0, &H::proxygraphics, F::Int16, 70, versions(6, 7)},
    {"MEASUREMENT", T::I16, 0, &H::measurement, F::Int16, 70, versions(6, 7)},
    {"CELWEIGHT", T::I16, 0, &H::celweight, F::Int16, 370, versions(7, 7)},
    {"ENDCAPS", T::U8, 0, &H::endcaps, F::Int16, 280, versions(7, 7)},
    {"JOINSTYLE", T::U8, 0, &H::joinstyle, F::Int16, 280, versions(7, 7)},
    {"LWDISPLAY", T::U8, 0, &H::lwdisplay, F::Int16, 290, versions(7, 7)},
    {"INSUNITS", T::I16, 0, &H::insunits, F::Int16, 70, versions(7, 7)},
    {"HYPERLINKBASE", T::Text, 127, &H::hyperlinkbase, F::Text, 1, versions(7, 7)},
    {"STYLESHEET", T::Text, 127, &H::stylesheet, F::Text, 1, versions(7, 7)},
    {"XEDIT", T::U8, 0, &H::xedit, F::Int16, 290, versions(7, 7)},
    {"CEPSNTYPE", T::I16, 0, &H::cepsntype, F::Int16, 380, versions(7, 7)},
    {"PSTYLEMODE", T::U8, 0, &H::pstylemode, F::Int16, 290, versions(7, 7)},
    {"FINGERPRINTGUID", T::Text, 39, &H::fingerprintguid, F::Text, 2, versions(7, 7)},
    {"VERSIONGUID", T::Text, 39, &H::versionguid, F::Text, 2, versions(7, 7)},
    {"EXTNAMES", T::U8, 0, &H::extnames, F::Int16, 290, versions(7, 7)},
    {"PSVPSCALE", T::Double, 0, &H::psvpscale, F::Double, 40, versions(7, 7)},
    {"SAVEIMAGES", T::U8, 0, &H::proxygraphics, F::Int16, 70, versions(5, 5)},
    {"VIEWTWIST", T::Double, 0, &H::viewtwist, F::Double, 40, 0},
};

// Entry-name rows carry a HeaderEntryName enumerator in their limit column and an empty member
// pointer, and None rows are markers, so only the remaining rows can be read or written through a
// HeaderBlock member.
constexpr bool holdsValue(const HeaderVariable& row) { return row.type != T::EntryName && row.type != T::None; }
// Orders rows by name for the sorted table; the comparator in findByName must order names the same
// way, or its binary search misses rows.
constexpr bool byName(const HeaderVariable& a, const HeaderVariable& b) { return a.name < b.name; }

// Whether the row is the first of its name in the table.
constexpr bool firstOfName(size_t index) {
    // Scans every earlier row, which is quadratic in the table size but runs only at compile time;
    // for the second DWGCODEPAGE row it finds the first one and returns false, so that name
    // appears once in the sorted table.
    for (size_t i = 0; i < index; ++i) {
        if (kHeaderVariables[i].name == kHeaderVariables[index].name) return false;
    }
    return true;
}

// Counts the rows that keep accepts; because it is constexpr, its result can size the std::array
// of each derived table.
template <class Keep> constexpr size_t countRows(Keep keep) {
    size_t count = 0;
    for (size_t i = 0; i < std::size(kHeaderVariables); ++i) count += keep(i) ? 1 : 0;
    return count;
}

// A row enters the value table when it holds a value and is the first row of its name; different
// names that share one member, such as DIMFIT and DIMATFIT, or SAVEIMAGES and PROXYGRAPHICS, both
// stay.
constexpr auto isValueVariable = [](size_t i) { return holdsValue(kHeaderVariables[i]) && firstOfName(i); };
// Entry-name rows are taken without the first-of-name check; a repeated row would raise the count
// that the static_assert below compares.
constexpr auto isNameVariable = [](size_t i) { return kHeaderVariables[i].type == T::EntryName; };

// Copies the value rows in table order, then sorts them by name inside the constant expression
// (std::sort is constexpr from C++20), so no sorting happens at run time.
constexpr auto kVariablesByName = [] {
    std::array<HeaderVariable, countRows(isValueVariable)> out{};
    size_t n = 0;
    for (size_t i = 0; i < std::size(kHeaderVariables); ++i) {
        if (isValueVariable(i)) out[n++] = kHeaderVariables[i];
    }
    std::sort(out.begin(), out.end(), byName);
    return out;
}();
// Adding or removing a value row under a new name changes this count and stops the build until the
// number is updated.
static_assert(kVariablesByName.size() == 214);

// Pairs each entry-name row's name with the enumerator kept in its limit column, cast back from
// the uint16_t the table stored it as, and sorts the pairs by name so that findByName can search
// them.
constexpr auto kHeaderNameVariables = [] {
    std::array<HeaderNameVariable, countRows(isNameVariable)> out{};
    size_t n = 0;
    for (size_t i = 0; i < std::size(kHeaderVariables); ++i) {
        if (isNameVariable(i)) out[n++] = {kHeaderVariables[i].name, HeaderEntryName(kHeaderVariables[i].limit)};
    }
    std::sort(out.begin(), out.end(), [](const HeaderNameVariable& a, const HeaderNameVariable& b) {
        return a.name < b.name;
    });
    return out;
}();
// Exactly one row per enumerator is required: a missing or repeated entry-name row changes the
// count and fails the build.
static_assert(kHeaderNameVariables.size() == kHeaderEntryNameCount);

// A binary search shared by both sorted tables, which is valid only because each table was sorted
// with the same name ordering that the comparator below uses.
template <class Entry>
const Entry* findByName(std::span<const Entry> table, std::string_view name) {
    // A single leading '$', the prefix DXF writes before header names, is dropped, so "$CLAYER"
    // and "CLAYER" find the same row.
    if (!name.empty() && name.front() == '$') name.remove_prefix(1);
    // lower_bound stops at the first row whose name is not less than the key; the equality test
    // then rejects a neighbouring name, so an absent name yields null.
    auto it = std::lower_bound(table.begin(), table.end(), name,
                               [](const Entry& entry, std::string_view key) { return entry.name < key; });
    return it != table.end() && it->name == name ? &*it : nullptr;
}

// The limit counts a terminating byte, so at most limit - 1 characters are kept: for DIMPOST, with
// limit 16, a 20-character text keeps 15. A limit of 0 keeps nothing, and shorter text stays whole
// because substr stops at the end.
std::string cutToLimit(std::string_view text, uint16_t limit) {
    return std::string(text.substr(0, limit > 0 ? limit - 1 : 0));
}

} // namespace

// Resets every field to the defaults of HeaderBlock, then takes the code page from the global
// system context, or 0 when there is none.
void dbInitHeader(HeaderBlock& header) {
    header = HeaderBlock{};
    header.dwgcodepage = gSystemContext ? gSystemContext->headerCodePage : 0;
}

// The whole table in file order, including the marker rows, the entry-name rows and both
// DWGCODEPAGE rows, as the header is laid out.
std::span<const HeaderVariable> dbDxfHeaderRows() { return kHeaderVariables; }

// Only the value rows, sorted by name with each name once; this is the table that
// dbFindHeaderVariable searches.
std::span<const HeaderVariable> dbHeaderVariableTable() { return kVariablesByName; }

// Returns null when the name, with or without its '$', is absent or is an entry-name variable such
// as CLAYER; those are found through dbFindHeaderNameVariable.
const HeaderVariable* dbFindHeaderVariable(std::string_view name) {
    return findByName(dbHeaderVariableTable(), name);
}

// The entry-name variables sorted by name, each paired with its HeaderEntryName.
std::span<const HeaderNameVariable> dbHeaderNameVariableTable() { return kHeaderNameVariables; }

const HeaderNameVariable* dbFindHeaderNameVariable(std::string_view name) {
    return findByName(dbHeaderNameVariableTable(), name);
}

// A row that holds no value gives a default-constructed HeaderValue.
HeaderValue dbGetHeaderValue(const HeaderBlock& header, const HeaderVariable& variable) {
    if (!holdsValue(variable)) return {};
    // The row's field variant holds a pointer to one HeaderBlock member; std::visit instantiates
    // the lambda for each member type, and the if constexpr chain picks the conversion at compile
    // time.
    return std::visit(
        [&](auto member) -> HeaderValue {
            const auto& stored = header.*member;
            using Stored = std::decay_t<decltype(stored)>;
            // The five-slot arrays hold USERI1 to USERI5 and USERR1 to USERR5, and the row's limit
            // selects the slot: USERI3 has limit 2 and reads useri[2].
            if constexpr (std::is_same_v<Stored, std::array<int16_t, 5>>) {
                return int32_t(stored[variable.limit]);
            } else if constexpr (std::is_same_v<Stored, std::array<double, 5>>) {
                return stored[variable.limit];
            } else if constexpr (std::is_integral_v<Stored>) {
                return int32_t(stored);
            } else {
                // Any remaining member is returned in its stored type, which must itself be an
                // alternative of HeaderValue for this branch to compile.
                return stored;
            }
        },
        variable.field);
}

// Returns 1 when the value is stored; returns 0, leaving the block unchanged, when the row holds
// no value or the value's alternative does not fit the field.
int dbSetHeaderValue(HeaderBlock& header, const HeaderVariable& variable, const HeaderValue& value) {
    if (!holdsValue(variable)) return 0;
    return std::visit(
        [&](auto member) -> int {
            auto& stored = header.*member;
            using Stored = std::decay_t<decltype(stored)>;
            // Each branch checks the alternative before calling std::get, so a mismatched value
            // returns 0 instead of throwing std::bad_variant_access; the limit again selects the
            // slot of the user arrays.
            if constexpr (std::is_same_v<Stored, std::array<int16_t, 5>>) {
                if (!std::holds_alternative<int32_t>(value)) return 0;
                stored[variable.limit] = int16_t(std::get<int32_t>(value));
            } else if constexpr (std::is_same_v<Stored, std::array<double, 5>>) {
                if (!std::holds_alternative<double>(value)) return 0;
                stored[variable.limit] = std::get<double>(value);
            } else if constexpr (std::is_integral_v<Stored>) {
                if (!std::holds_alternative<int32_t>(value)) return 0;
                // The int32_t is converted to the field's own integer type, which is the reverse
                // of the widening done in dbGetHeaderValue.
                stored = Stored(std::get<int32_t>(value));
            } else if constexpr (std::is_same_v<Stored, std::string>) {
                if (!std::holds_alternative<std::string>(value)) return 0;
                // Text is cut to the row's limit before it is stored: ACADVER has limit 7, so at
                // most 6 characters are kept.
                stored = cutToLimit(std::get<std::string>(value), variable.limit);
            } else {
                // Any other field accepts only the alternative of exactly its stored type; no
                // conversion is tried here.
                if (!std::holds_alternative<Stored>(value)) return 0;
                stored = std::get<Stored>(value);
            }
            return 1;
        },
        variable.field);
}

// Splits a DXF date number, whole days plus a fraction of a day, into a day count and the
// milliseconds into that day.
HeaderDate dbHeaderDateFromDxf(double value) {
    constexpr double kMillisecondsPerDay = 86400000.0;
    constexpr double kLargestDay = double(std::numeric_limits<uint32_t>::max());
    // Zero, negative values and NaN all give the default date; NaN is caught because every
    // comparison with it is false.
    if (!(value > 0.0)) return {}; // also NaN
    // A day that would not fit in uint32_t is clamped to the largest day at midnight; testing
    // against max + 1 keeps every smaller value within range of the conversion below.
    if (value >= kLargestDay + 1.0) return {std::numeric_limits<uint32_t>::max(), 0};
    const double day = std::trunc(value);
    // The fraction times 86,400,000 is truncated; for example, 2451545.5 gives day 2451545 and
    // 43,200,000 milliseconds.
    const double milliseconds = std::trunc((value - day) * kMillisecondsPerDay);
    // The milliseconds are capped at one below a full day, so the result never reaches the next
    // day's midnight.
    return {uint32_t(day), uint32_t(std::min(milliseconds, kMillisecondsPerDay - 1.0))};
}

} // namespace tracemill
