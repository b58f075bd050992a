/*
 * Runs one drawing read on a reader thread and hands its result to a later open.
 * StartDrawingPreload saves the context's two progress callbacks and swaps in ones that record the
 * percent, under the mutex, in the shared Preload. When the thread finishes, it stores the
 * drawing, sets ended and signals. TakePreloadedDrawing or DiscardDrawingPreload then ends the
 * read through endPreload, which joins the thread, restores the saved callbacks and deletes the
 * Preload.
 */
#include "app/render/drawing_preload.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "toolkit/core/drawing.h"
#include "toolkit/core/file_problems.h"
#include "toolkit/read/drawing_loader.h"

namespace tracemill {
namespace {

// Shared by both threads: the path and the saved callbacks are set before the thread starts, while
// percent, ended and drawing change only under the mutex.
struct Preload {
    std::string path;
    std::thread reader;
    std::mutex mutex;
    std::condition_variable moved;  // the progress moved or the read ended
    bool ended = false;
    int percent = -1;  // the last reported, -1 before the first
    Drawing* drawing = nullptr;
    ProgressCallback loadBefore = nullptr;
    ProgressCallback walkBefore = nullptr;
};

// Non-null from a successful start until endPreload deletes it, which is what makes a second start
// return false.
Preload* gPreload = nullptr;

void notePercent(int percent) {
    Preload* preload = gPreload;
    if (!preload) return;
    {
        std::lock_guard lock(preload->mutex);
        preload->percent = percent;
    }
    preload->moved.notify_one();
}

// A walk at 50 per cent is reported as 50 * 45 / 100 = 22 per cent of the load.
void noteWalkPercent(int percent) { notePercent(LoadPercentOfDxfWalk(percent)); }

// Joins the read and puts back the context's progress callbacks; the drawing is the caller's.
Drawing* endPreload(Preload& preload) {
    if (preload.reader.joinable()) preload.reader.join();
    if (gSystemContext) {
        gSystemContext->loadProgress = preload.loadBefore;
        gSystemContext->dxfScanProgress = preload.walkBefore;
    }
    Drawing* drawing = preload.drawing;
    preload.drawing = nullptr;
    delete gPreload;
    gPreload = nullptr;
    return drawing;
}

} // namespace

bool StartDrawingPreload(const std::string& path) {
    if (gPreload || !gSystemContext || path.empty() || !dbReadProblem(path).empty()) return false;
    auto* preload = new (std::nothrow) Preload;
    if (!preload) return false;
    preload->path = path;
    preload->loadBefore = gSystemContext->loadProgress;
    preload->walkBefore = gSystemContext->dxfScanProgress;
    gSystemContext->loadProgress = notePercent;
    gSystemContext->dxfScanProgress = noteWalkPercent;
    gPreload = preload;
    try {
        preload->reader = std::thread([preload] {
            Drawing* drawing = rdOpenDrawing(preload->path.c_str(), 1, 0);
            {
                std::lock_guard lock(preload->mutex);
                preload->drawing = drawing;
                preload->ended = true;
            }
            preload->moved.notify_one();
        });
    } catch (const std::system_error&) {
        // No thread was made, so endPreload skips the join and only restores the callbacks and
        // frees the Preload.
        endPreload(*preload);
        return false;
    }
    return true;
}

bool TakePreloadedDrawing(const std::string& path, ProgressCallback progress, Drawing*& drawing) {
    Preload* preload = gPreload;
    if (!preload) return false;
    if (preload->path != path) {
        DiscardDrawingPreload();
        return false;
    }
    int told = -1;
    std::unique_lock lock(preload->mutex);
    for (;;) {
        // told starts at -1, so a percent reported before the take is passed on at once, and a
        // wait with nothing new sleeps.
        preload->moved.wait(lock, [&] { return preload->ended || preload->percent != told; });
        const bool ended = preload->ended;
        const int percent = preload->percent;
        if (percent != told && percent >= 0 && progress) {
            told = percent;
            // The open's progress shows it and may stop the read: the read is not held meanwhile.
            lock.unlock();
            progress(percent);
            lock.lock();
        }
        // ended was read together with percent, so the final percent is reported before leaving.
        if (ended) break;
    }
    lock.unlock();
    drawing = endPreload(*preload);
    // A Stop during the wait, when the read had already ended, stops the open all the same.
    if (drawing && gSystemContext && !gSystemContext->continueFlag) {
        dbFreeDrawing(drawing);
        drawing = nullptr;
    }
    return true;
}

bool IsDrawingPreloadUnderway(int belowPercent) {
    Preload* preload = gPreload;
    if (!preload) return false;
    std::lock_guard lock(preload->mutex);
    return !preload->ended && preload->percent < belowPercent;
}

void DiscardDrawingPreload() {
    Preload* preload = gPreload;
    if (!preload) return;
    // Clearing the flag stops the running read early, so the join need not wait for the whole
    // file.
    if (gSystemContext) gSystemContext->continueFlag = 0;
    Drawing* drawing = endPreload(*preload);
    if (drawing) dbFreeDrawing(drawing);
    if (gSystemContext) gSystemContext->continueFlag = 1;
}

} // namespace tracemill
