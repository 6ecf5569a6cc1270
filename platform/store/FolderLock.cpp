#include "platform/store/FolderLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/FileSystem.h"

namespace engine {
namespace {

// Why `path` cannot serve as the lock file, which opening it failed with `error`.
std::string WhatStandsThere(const std::string& path, int error) {
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) == 0) {
        if (S_ISLNK(entry.st_mode)) {
            return "it is a symbolic link, not a lock file";
        }
        if (S_ISDIR(entry.st_mode)) {
            return "it is a folder, not a lock file";
        }
        if (!S_ISREG(entry.st_mode)) {
            return "it is not a regular file";
        }
    }
    return std::strerror(error);
}

}  // namespace

FolderLock::Result FolderLock::Acquire(const std::string& folder, std::unique_ptr<FolderLock>& lock,
                                       std::string& reason) {
    lock.reset();
    FileSystem::CreateDirectories(folder);
    const std::string path = folder + "/" + kFileName;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == ENOENT)) {
        // A lock file left by an earlier game can still be locked through a read-only descriptor.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    }
    struct stat file {};
    if (fd >= 0 && (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode))) {
        ::close(fd);
        fd = -1;
        errno = EINVAL;
    }
    if (fd < 0) {
        const int error = errno;
        // Only where nothing could be written anyway may a game go on without the lock; anything else in
        // place of the lock file (a folder, a dangling link, a device) would let two games share the folder.
        struct stat folderEntry {};
        const bool folderWritable = ::stat(folder.c_str(), &folderEntry) == 0 &&
                                    S_ISDIR(folderEntry.st_mode) && ::access(folder.c_str(), W_OK) == 0;
        if (!folderWritable && (error == EACCES || error == EROFS || error == ENOENT || error == ENOTDIR)) {
            reason = path + ": " + std::strerror(error);
            return Result::Unavailable;
        }
        reason = path + ": " + WhatStandsThere(path, error);
        return Result::Refused;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            reason = "another game is using " + folder;
            return Result::Held;
        }
        reason = path + ": " + std::strerror(error);
        return Result::Refused;
    }
    lock.reset(new FolderLock(fd));
    return Result::Acquired;
}

FolderLock::~FolderLock() {
    ::close(fd_);
}

}  // namespace engine
