#include "app/shell/batch_worker_program.h"

#include <QApplication>
#include <clocale>
#include <cstdio>
#include <unistd.h>

#include "app/batch/batch_convert.h"
#include "app/batch/batch_workers.h"
#include "app/convert/conversion_library.h"
#include "app/render/toolkit_lifetime.h"
#include "app/services/language_texts.h"
#include "app/shell/app_settings.h"
#include "app/shell/headless_start.h"
#include "toolkit/core/system_context.h"

namespace tracemill {

bool IsBatchWorkerStart(int argc, char** argv) { return argc >= 2 && argv[1] == kBatchWorkerSwitch; }

int RunBatchWorkerProgram(int argc, char** argv) {
    // The answers get a descriptor of their own; whatever else writes to standard output goes
    // to standard error, so it can never break a line of the protocol.
    const int protocol = ::dup(STDOUT_FILENO);
    if (protocol < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return 1;
    std::FILE* answers = ::fdopen(protocol, "w");
    if (!answers) return 1;
    PrepareQtStart(true);
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setOrganizationName("Quillon");
    QCoreApplication::setApplicationName("Tracemill");
    CToolkitLifetime toolkit;
    if (!gSystemContext) return 1;
    CAppSettings settings;
    InitDLL();
    // The library's progress moves the bar of the file under way.
    DWG_SetProgressCallBackFuns(nullptr, [](double percent) { BatchProgressCallback(int(percent)); }, nullptr);
    if (argc >= 3) LoadLanguageFile(argv[2]);
    const int status = RunBatchWorker(stdin, answers);
    UninitDLL();
    std::fclose(answers);
    return status;
}

} // namespace tracemill
