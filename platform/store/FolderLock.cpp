/*
 * Claims a folder by opening its lock file and taking a non-blocking flock on the descriptor,
 * which the resulting object owns until its destructor closes it.
 */
#include "platform/store/FolderLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/system/FileSystem.h"

namespace engine {

FolderLock::Result FolderLock::Acquire(const std::string& folder, std::unique_ptr<FolderLock>& lock,
                                       std::string& reason) {
    // Gives up a claim already held through this pointer first: flock treats separately opened
    // descriptors as rivals even within one process, so claiming the same folder again would
    // otherwise report Held.
    lock.reset();
    FileSystem::CreateDirectories(folder);
    const std::string path = folder + "/" + kFileName;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == ENOENT)) {
        // A lock file left by an earlier game can still be locked through a read-only descriptor.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0) {
        reason = path + ": " + std::strerror(errno);
        return Result::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept before close(), which may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            reason = "another game is using " + folder;
            return Result::Held;
        }
        reason = path + ": " + std::strerror(error);
        return Result::Unavailable;
    }
    lock.reset(new FolderLock(fd));
    return Result::Acquired;
}

FolderLock::~FolderLock() {
    ::close(fd_);
}

}  // namespace engine
