/*
 * Runs a DeflateStream on a worker thread. Push queues pieces in waiting_; Run takes one at a
 * time, deflates it outside the lock and moves it to done_, where Take returns pieces in order.
 * One mutex and one condition variable, changed_, cover every state change in both directions, and
 * the destructor stops and joins the thread.
 */
#include "app/render/devices/deflate_thread.h"

#include <pthread.h>
#include <signal.h>

#include <new>
#include <system_error>
#include <utility>

namespace tracemill::render {

DeflateThread::DeflateThread(DeflateStream::Wrapper wrapper) : stream_(wrapper) {}

std::unique_ptr<DeflateThread> DeflateThread::Start(DeflateStream::Wrapper wrapper) {
    // Allocation failure returns null like a failed thread start.
    std::unique_ptr<DeflateThread> deflater(new (std::nothrow) DeflateThread(wrapper));
    if (!deflater) return nullptr;
    // The thread takes no signal sent to the process (a stop, a hang-up, a broken pipe): those
    // go to the threads that block them while their handlers may not run (the list of temporary
    // files is written so). Faults of its own still reach it.
    sigset_t blocked;
    sigset_t before;
    sigfillset(&blocked);
    // The new thread inherits this mask; the caller's own mask is restored whatever happens.
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS}) sigdelset(&blocked, fault);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &before);
    try {
        // The raw pointer stays valid because the destructor joins before the object goes.
        deflater->thread_ = std::thread([raw = deflater.get()] { raw->Run(); });
    } catch (const std::system_error&) {
        deflater.reset();
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return deflater;
}

DeflateThread::~DeflateThread() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void DeflateThread::Push(Piece piece) {
    std::unique_lock<std::mutex> lock(mutex_);
    // With one piece waiting and one deflating the count is 2, so Push waits until Run finishes
    // one.
    changed_.wait(lock, [this] { return waiting_.size() + (deflating_ ? 1 : 0) < kPiecesAhead; });
    waiting_.push_back(std::move(piece));
    lock.unlock();
    changed_.notify_all();
}

std::optional<DeflateThread::Piece> DeflateThread::Take(bool wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Returns empty instead of waiting forever when nothing is pending.
    if (wait) changed_.wait(lock, [this] { return !done_.empty() || (waiting_.empty() && !deflating_); });
    if (done_.empty()) return std::nullopt;
    Piece piece = std::move(done_.front());
    done_.pop_front();
    return piece;
}

size_t DeflateThread::HeldBytes() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    size_t held = deflatingBytes_;
    for (const Piece& piece : waiting_) held += piece.Room();
    for (const Piece& piece : done_) held += piece.Room();
    return held;
}

void DeflateThread::Run() {
    for (;;) {
        Piece piece;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            // Checked only before taking a piece, so queued pieces are dropped.
            if (stopping_) return;
            piece = std::move(waiting_.front());
            waiting_.pop_front();
            // Set before unlocking so Push, Take and HeldBytes still count the piece while it is
            // in neither deque.
            deflating_ = true;
            deflatingBytes_ = piece.Room();
        }
        piece.packed.clear();
        // After a failure the stream is not used again; later pieces come back flagged with empty
        // packed.
        if (!failed_) {
            failed_ = !stream_.Write(piece.text.get(), piece.size, piece.packed) ||
                      (piece.finish && !stream_.Finish(piece.packed));
        }
        piece.failed = failed_;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            deflating_ = false;
            deflatingBytes_ = 0;
            done_.push_back(std::move(piece));
        }
        changed_.notify_all();
    }
}

} // namespace tracemill::render
