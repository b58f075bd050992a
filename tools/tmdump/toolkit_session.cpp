#include "toolkit_session.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "app/convert/conversion_library.h"
#include "toolkit/core/system_context.h"

#include "toolkit/core/output_hook_table.h"
#include "toolkit/toolkit.h"
#include "toolkit/read/dwg_driver.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/read/dxf_driver.h"

namespace tracemill::tmdump {

ToolkitSession::ToolkitSession() {
    dbUseBuiltinInitData();
    if (!dbCreateSystemContext(nullptr, error_)) return;
    contextCreated_ = true;
    dbEnableAc1013();
    dbInstallDwgReaderTable();
    dbInstallDxfReaderTable();
    dbSetReferenceOpener(rdOpenXrefDrawing);
    if (!dbInitToolkit()) {
        error_ = -1;
        return;
    }
    // As every host of the program: justified text is placed from its alignment point.
    dbSetAlignTextFlag(1);
}

Drawing* openAsProgram(const char* path, std::string& convertedFrom) {
    convertedFrom.clear();
    Drawing* drawing = rdOpenDrawing(path, kOpenOrdinary, 0);
    if (drawing || !gSystemContext || !gSystemContext->continueFlag) return drawing;
    const int readError = dbGetError();
    std::string temporary = (std::filesystem::temp_directory_path() / "tmdump-XXXXXX").string();
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) return nullptr;
    close(descriptor);
    if (llpp(path, nullptr, temporary.c_str(), kConvertVersion2000, kConvertFormatDwg, 0) == kConvertDone) {
        drawing = rdOpenDrawing(temporary.c_str(), kOpenOrdinary, 0);
        if (drawing) convertedFrom = dwgVersionText(path);
    }
    std::remove(temporary.c_str());
    if (!drawing) dbSetError(readError);
    return drawing;
}

ToolkitSession::~ToolkitSession() {
    if (!contextCreated_) return;
    dbTermToolkit();
    dbDestroySystemContext();
}

} // namespace tracemill::tmdump
