#include "app/services/progress_step.h"

#include <QCoreApplication>

#include "app/services/progress_dialog.h"

namespace tracemill {
namespace {

CProgressDialog* mainProgressDialog = nullptr;
bool handlingEvents = false;

} // namespace

void SetMainProgressDialog(CProgressDialog* dialog) { mainProgressDialog = dialog; }

CProgressDialog* GetMainProgressDialog() { return mainProgressDialog; }

void HandleWaitingEvents() {
    // An event handled here may report progress itself: it must not pump again underneath.
    if (handlingEvents || !QCoreApplication::instance()) return;
    handlingEvents = true;
    QCoreApplication::processEvents();
    handlingEvents = false;
}

uint8_t ProgressStep(int32_t position) {
    if (!mainProgressDialog) return 0;
    mainProgressDialog->SetPos(position);
    HandleWaitingEvents();
    return mainProgressDialog ? mainProgressDialog->StopFlag() : 0;
}

} // namespace tracemill
