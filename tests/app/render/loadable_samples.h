// The samples of the shared folder that load, by their folder and name, for the tests that
// export every one of them (the newer DWG files of "AC1018" to "AC1032", which open through the
// conversion library, among them); a test of their own checks that this list names each one.
#pragma once

#include <cctype>
#include <string>

namespace tracemill::test {

inline const char* const kLoadableSamples[] = {
    "dwg/2000_entities-2d.dwg",
    "dwg/example_2000.dwg",
    "dwg/example_2004.dwg",
    "dwg/example_r13.dwg",
    "dwg/example_r14.dwg",
    "dwg/oscilloscope_case_2000.dwg",
    "dwg/r10_entities.dwg",
    "dwg/r11_entities-2d.dwg",
    "dwg/r2.6_entities.dwg",
    "dwg/r9_entities.dwg",
    "dxf/2000_entities-2d.dxf",
    "dxf/example_2000.dxf",
    "dxf/example_2000.dxfb",
    "dxf/example_r12.dxf",
    "dxf/r11_entities-2d.dxf",
    "dxf/r14_Leader.dxf",
    "dxf/r2.6_entities.dxf",
    "dxf/sample_r14.dxf",
    "newer/AutoCAD__sample.dwg",
    "newer/AutoDim__test.dwg",
    "newer/CadTools__test.dwg",
    "newer/Designer6_DS__A3tzt.dwg",
    "newer/DropletGeneratorAndTrap__DropletGeneratorAndTrapMask2010.dwg",
    "newer/STD-Retaining-wall-Detailing__SOAK_PIT_DETAILS.dwg",
    "newer/getting-started-with-AutoCAD__Sample.dwg",
    "newer/infer__sample.dwg",
    "newer/laoyouts__OX1707H_-_DBG_-_Tecan_-_25mm_Device_Holder.dwg",
    "newer/thesis__big_thesis_part.dwg",
};

// A sample's name as part of a test's name: every character but letters and digits as '_'.
inline std::string SampleTestName(std::string name) {
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

} // namespace tracemill::test
