/*
 * Holds the toolkit's single process-wide SystemContext and the functions that set, report and
 * read its error state, warnings and host callbacks. dbCreateSystemContext publishes the new
 * context in gSystemContext before building it, so the error functions write into it during
 * creation. The build allocates buffers, starts the heap, loads the init data and creates the
 * built-in fonts, and a failure undoes them all. Most setters and reporters do nothing without a
 * context. Besides the context's error number, a file-level subject string names what the last
 * error concerned and is kept only while later errors use the same number.
 */
#include "toolkit/core/system_context.h"

#include <string>

#include <algorithm>
#include <new>

#include "toolkit/core/error_meanings.h"
#include "toolkit/core/file_finder.h"
#include "toolkit/core/fonts/builtin_fonts.h"
#include "toolkit/core/memory_services.h"

namespace tracemill {

SystemContext* gSystemContext = nullptr;

namespace {

// Copied into each new context's errorCallback at creation; a later change does not reach an
// existing context.
ErrorCallback gDefaultErrorCallback = nullptr;

// Allocates one work buffer; the error number names the buffer before the allocation, so a
// failure leaves exactly that number.
bool allocate(std::vector<uint8_t>& buffer, size_t size, int errorNumber) {
    // The number is set before trying, so a resize failure leaves this buffer's own number. On
    // success the next step's number or 0 replaces it.
    dbSetError(errorNumber);
    if (dbTryResize(buffer, size)) return true;
    dbReportError(errorNumber, kErrorReasonNoMemory);
    return false;
}

// Steps 3 to 8 of the creation; on failure the error number stands in the context.
bool build(SystemContext& context, const char* initDataName) {
    if (!allocate(context.scratchBlock, kScratchBlockSize, kErrorScratchBlock)) return false;
    // The heap starts after the scratch block and before the work buffers; dbCreateSystemContext
    // shuts it down on any failure.
    if (!dbHeapStartup()) return false;
    if (!allocate(context.workBuffer128a, kWorkBuffer128Size, kErrorWorkBuffer128a) ||
        !allocate(context.workBuffer128b, kWorkBuffer128Size, kErrorWorkBuffer128b) ||
        !allocate(context.workBuffer32a, kWorkBuffer32Size, kErrorWorkBuffer32a) ||
        !allocate(context.workBuffer32b, kWorkBuffer32Size, kErrorWorkBuffer32b))
        return false;
    if (!dbLoadInitData(initDataName)) return false;
    // Set before creating the fonts, so a failure that sets no number of its own still leaves a
    // font error.
    dbSetError(kErrorBuiltinFontsInvalid);
    if (!genCreateBuiltinFonts()) return false;
    // Success clears the number left by the last step.
    context.errorNumber = 0;
    return true;
}

} // namespace

SystemContext::SystemContext() : fileFinder(dbDefaultFileFinder) {}
SystemContext::~SystemContext() = default;

namespace {
// What the last error names (error_meanings.h), beside the context's error number, and the
// number it was given with: a failing operation that cleans up and sets its error again keeps
// it, another error drops it.
std::string gErrorSubject;
// The number the subject was stored with; dbSetError keeps the subject only while it is given that
// same number.
int gErrorSubjectNumber = 0;
} // namespace

int dbSetError(int number) {
    if (gSystemContext) gSystemContext->errorNumber = number;
    // For example, after dbSetErrorAbout(7, "x"), dbSetError(7) keeps "x" and dbSetError(8) clears
    // it.
    if (number != gErrorSubjectNumber) gErrorSubject.clear();
    return 0;
}

int dbSetErrorAbout(int number, std::string subject) {
    dbSetError(number);
    // Without a context the subject is not stored.
    if (!gSystemContext) return 0;
    gErrorSubject = std::move(subject);
    gErrorSubjectNumber = number;
    return 0;
}

const std::string& dbErrorSubject() {
    return gErrorSubject;
}

int dbReportError(int number, int callbackReason) {
    dbSetError(number);
    dbNotifyError(callbackReason);
    return 0;
}

void dbNotifyError(int callbackReason) {
    if (gSystemContext && gSystemContext->errorCallback) gSystemContext->errorCallback(callbackReason);
}

int dbGetError() { return gSystemContext ? gSystemContext->errorNumber : 0; }

void dbWarnVersionFallback(const VersionFallbackNote& note) {
    if (!gSystemContext) return;
    gSystemContext->versionFallbackWarning = note;
    dbNotifyError(kErrorReasonVersionFallback);
}

const VersionFallbackNote& dbGetVersionFallbackWarning() {
    // A static empty note, so a reference can be returned without a context.
    static const VersionFallbackNote none;
    return gSystemContext ? gSystemContext->versionFallbackWarning : none;
}

int dbCreateSystemContext(const char* initDataName, int& error) {
    // An existing context is left untouched; only the second creation fails.
    if (gSystemContext) {
        error = kErrorContextAllocation;
        return 0;
    }
    std::unique_ptr<SystemContext> context = dbNewObject<SystemContext>();
    if (!context) {
        error = kErrorContextAllocation;
        return 0;
    }
    context->errorCallback = gDefaultErrorCallback;
    // Published before build, so dbSetError and dbReportError during the steps write into this
    // context and reach its callback.
    gSystemContext = context.get();
    bool built = false;
    try {
        built = build(*context, initDataName);
    } catch (const std::bad_alloc&) {
        // A thrown allocation failure keeps the number of the step that was running and reports it
        // as no memory.
        dbReportError(context->errorNumber, kErrorReasonNoMemory);
    }
    if (built) {
        // Ownership passes to gSystemContext, which dbDestroySystemContext deletes.
        context.release();
        return 1;
    }
    error = context->errorNumber;
    // Undo in reverse order: fonts, init data, buffers (with the context), the heap.
    genFreeBuiltinFonts();
    dbFreeInitData();
    // Cleared before the context is freed, so no call reaches a deleted context.
    gSystemContext = nullptr;
    context.reset();
    dbHeapShutdown();
    return 0;
}

void dbDestroySystemContext() {
    if (!gSystemContext) return;
    dbFreeInitData();
    genFreeBuiltinFonts();
    delete gSystemContext;
    gSystemContext = nullptr;
    dbHeapShutdown();
}

void dbSetDefaultErrorCallback(ErrorCallback fn) { gDefaultErrorCallback = fn; }

void dbEnableAc1013() {
    if (gSystemContext) gSystemContext->acceptAc1013 = 1;
}

// 26 without a context, the same as the context field's starting value.
int dbGetDefaultCodePage() { return gSystemContext ? gSystemContext->defaultCodePage : 26; }

void dbSetFileFinder(FileFinder fn) {
    if (gSystemContext) gSystemContext->fileFinder = fn;
}

void dbSetFontFinder(FontFinder fn) {
    if (gSystemContext) gSystemContext->fontFinder = fn;
}

void dbSetReferenceOpener(ReferenceOpener fn) {
    if (gSystemContext) gSystemContext->referenceOpener = fn;
}

void dbSetLoadProgress(ProgressCallback fn) {
    if (gSystemContext) gSystemContext->loadProgress = fn;
}

void dbReportWarning(int number) {
    if (gSystemContext && gSystemContext->warningCallback) gSystemContext->warningCallback(number);
}

void dbReportWarningAbout(int number, std::string_view subject) {
    if (!gSystemContext || !gSystemContext->warningCallback) return;
    gSystemContext->warningSubject.assign(subject);
    gSystemContext->warningCallback(number);
    // Checked again because the callback may have destroyed the context.
    if (gSystemContext) gSystemContext->warningSubject.clear();
}

std::string_view dbWarningSubject() { return gSystemContext ? std::string_view(gSystemContext->warningSubject) : ""; }

void dbSetSaveProgress(ProgressCallback fn) {
    if (gSystemContext) gSystemContext->saveProgress = fn;
}

void dbSetEntityDataReleaseHook(EntityDataReleaseHook fn) {
    if (gSystemContext) gSystemContext->entityDataRelease = fn;
}

void dbReportSaveProgress(int percent) {
    // Only the upper end is clamped: 130 is reported as 100, and a negative value is passed on as
    // it is.
    if (gSystemContext && gSystemContext->saveProgress) gSystemContext->saveProgress(std::min(percent, 100));
}

} // namespace tracemill
