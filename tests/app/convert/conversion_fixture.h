// The toolkit running with the conversion library started, for the conversion library's tests.
#pragma once

#include "app/convert/conversion_library.h"
#include "temp_folder.h"
#include "toolkit_fixture.h"

namespace tracemill::test {

class ConversionLibrary : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        dbEnableAc1013();
        InitDLL();
    }
    void TearDown() override {
        UninitDLL();
        ToolkitTest::TearDown();
    }
    TempFolder folder;
};

} // namespace tracemill::test
