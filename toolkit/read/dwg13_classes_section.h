// The classes section of an R13 to 2000 DWG file: the class-based kinds the drawing declares,
// each with the class number its records are coded by.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "toolkit/core/class_list.h"
#include "toolkit/read/dwg13_field_io.h"
#include "toolkit/read/dwg13_file_header.h"

namespace tracemill {

// One class record; the same layout in R13 to 2000. 2004 files add the number of instances,
// the version of the writer and three values of their own, which the drawing does not keep.
template <class Io, class C> void dwg13ClassRecord(Io& io, C& entry) {
    io.bs(entry.number);
    io.bs(entry.proxyFlags);
    io.t(entry.applicationName, kDwgNameLimit);
    io.t(entry.className, kDwgNameLimit);
    io.t(entry.dxfName, kDwgNameLimit);
    io.b(entry.wasAZombie);
    io.bs(entry.itemClassId);
    if (!io.is2004()) return;
    uint32_t unkept = 0;
    for (int i = 0; i < 5; ++i)
        io.bl(unkept);
}

// The head of the classes data of 2004 files: the highest class number, two bytes and a bit.
template <class Io> void dwg2004ClassesHead(Io& io, uint16_t& highestNumber) {
    io.bs(highestNumber);
    uint8_t unkept = 0;
    io.rc(unkept);
    io.rc(unkept);
    io.b(unkept);
}

// Reads the section that locator 1 names: the records while at least two bytes of its data are
// left (the data ends in padding bits); a record cut off by the end of the data is dropped.
// 0 when the section does not fit in the file.
int rdDwg13ReadClasses(std::span<const uint8_t> file, const Dwg13FileHeader& fileHeader,
                       std::vector<ClassEntry>& out);
// The same over the framed classes data of a 2004 or later file (`section` as its container
// gives it), after the head of the data; 0 when the data does not fit in the section. From 2007
// on the names are converted to `codePage`.
int rdDwg2004ReadClasses(std::span<const uint8_t> section, std::vector<ClassEntry>& out,
                         int versionIndex = kVersionAC1018, int codePage = 0);

} // namespace tracemill
