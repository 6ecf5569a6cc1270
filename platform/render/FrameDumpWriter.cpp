/*
 * Moves picture buffers round a loop between the calling thread and one writer thread. Write takes
 * a buffer from `free_`, fills it and puts it in `queued_`; WriteQueued takes it from there,
 * encodes it to disk and gives it back. One mutex guards both lists and the flags, and one
 * condition variable wakes either side.
 */
#include "platform/render/FrameDumpWriter.h"

#include <utility>

#include "platform/render/ImageWriter.h"
#include "platform/system/Threads.h"

namespace engine {

namespace {

// One picture being written and one waiting: enough for a window's frames, whose dump takes a few ms.
constexpr int kPictures = 2;

}  // namespace

FrameDumpWriter::FrameDumpWriter() : free_(kPictures) {
    if (HasThreads()) {
        thread_ = std::thread([this] { WriteQueued(); });
    }
}

FrameDumpWriter::~FrameDumpWriter() {
    Finish();
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
}

bool FrameDumpWriter::Write(const std::string& path, const Image& image) {
    if (!thread_.joinable()) {
        failed_ = failed_ || !ImageWriter::WritePngDump(path, image);
        return !failed_;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return failed_ || !free_.empty(); });
    if (failed_) {
        return false;
    }
    // Taking the whole Dump keeps its pixel memory, so a later picture of the same size is copied
    // without a new allocation.
    Dump dump = std::move(free_.back());
    free_.pop_back();
    // The copy is made unlocked: the writer may finish a picture meanwhile.
    lock.unlock();
    dump.path = path;
    dump.image.width = image.width;
    dump.image.height = image.height;
    dump.image.rgba.assign(image.rgba.begin(), image.rgba.end());
    lock.lock();
    queued_.push_back(std::move(dump));
    changed_.notify_all();
    return true;
}

bool FrameDumpWriter::Finish() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queued_.empty() && !writing_; });
    return !failed_;
}

void FrameDumpWriter::WriteQueued() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
        if (queued_.empty()) {
            return;
        }
        Dump dump = std::move(queued_.front());
        queued_.pop_front();
        // After a failure the dump is dropped, yet it still returns to `free_`, so the queue
        // drains and Finish can return.
        if (!failed_) {
            // Set before the unlock: the queue may already be empty while this picture is still
            // being encoded, and Finish must wait for it.
            writing_ = true;
            lock.unlock();
            const bool written = ImageWriter::WritePngDump(dump.path, dump.image);
            lock.lock();
            writing_ = false;
            failed_ = !written;
        }
        free_.push_back(std::move(dump));
        changed_.notify_all();
    }
}

}  // namespace engine
