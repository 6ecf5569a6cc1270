#pragma once

#include <memory>
#include <string>

namespace engine {

/// An exclusive claim on a data folder for as long as the object lives: an advisory lock (flock) on
/// `<folder>/settings.lock`, released by the system however the process ends.
class FolderLock {
public:
    enum class Result {
        Acquired,
        /// Another process holds the folder.
        Held,
        /// No lock can be taken where nothing can be written anyway (a read-only folder without a lock
        /// file, a "folder" that is a file).
        Unavailable,
        /// No lock can be taken in a folder that can be written (a folder, a dangling link or anything but
        /// a regular file in place of the lock file): playing there unlocked could lose progress.
        Refused,
    };

    /// File name of the lock inside the folder.
    static constexpr const char* kFileName = "settings.lock";

    /// Tries once, without waiting, to claim `folder` (created if missing). `lock` is set on Acquired;
    /// `reason` says why otherwise.
    static Result Acquire(const std::string& folder, std::unique_ptr<FolderLock>& lock, std::string& reason);

    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace engine
