// The toolkit running with the conversion library started, for the conversion library's tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/convert/conversion_library.h"
#include "temp_folder.h"
#include "toolkit/core/drawing.h"
#include "toolkit_fixture.h"

namespace tracemill::test {

// A drawing freed with its holder.
struct DrawingFree {
    void operator()(Drawing* drawing) const { dbFreeDrawing(drawing); }
};
using DrawingHolder = std::unique_ptr<Drawing, DrawingFree>;

// The drawing as the conversion library reads it; null (and a failure) when it refuses it.
inline Drawing* readSource(const std::string& path) {
    SourceRefusal refusal;
    Drawing* drawing = LoadSourceDrawing(path.c_str(), refusal);
    if (!drawing) ADD_FAILURE() << refusal.message;
    return drawing;
}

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
