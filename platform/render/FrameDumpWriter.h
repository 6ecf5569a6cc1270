#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/Image.h"

namespace engine {

/// Writes a stream of frame dumps (`ImageWriter::WritePngDump`) on a thread of its own, in the order
/// they came, so a frame only copies its picture. A few pictures wait at most: when the disk is slower
/// than the frames, the next Write waits for a free one instead of growing memory. After the first
/// failed write (reported by the writer, once) nothing more is written. Without threads
/// (`HasThreads()`), each picture is written before Write returns.
class FrameDumpWriter {
public:
    FrameDumpWriter();
    /// Writes what is still waiting first.
    ~FrameDumpWriter();
    FrameDumpWriter(const FrameDumpWriter&) = delete;
    FrameDumpWriter& operator=(const FrameDumpWriter&) = delete;

    /// Queues a copy of `image` for `path`; false once a write has failed (this one is not queued).
    bool Write(const std::string& path, const Image& image);
    /// Waits until everything queued is on disk or dropped after a failure; false if a write failed.
    bool Finish();

private:
    struct Dump {
        std::string path;
        Image image;
    };

    void WriteQueued();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Dump> free_;
    std::deque<Dump> queued_;
    bool writing_ = false;
    bool failed_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine
