/*
 * Wraps POSIX calls and std::filesystem for reading, writing and inspecting files. Whole-file
 * writes go to a temporary file that is then renamed over the target, so a reader finds either the
 * old content or the new; devices and pipes are written in place. The functions that read, write,
 * rename or create folders return false on failure and leave a message in a per-thread string,
 * while the plain queries report failure through their result alone.
 */
#include "platform/system/FileSystem.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace engine {
namespace {

// Success does not clear it, so it means something only right after a call that returned false.
thread_local std::string lastError;

// Returns false so that callers can record the message and leave in one statement.
bool Fail(const std::string& what, int error) {
    lastError = what + ": " + std::strerror(error);
    return false;
}

bool Fail(const std::string& what, const std::error_code& error) {
    lastError = what + ": " + error.message();
    return false;
}

// One write may take only part of the data: if 6 of 10 bytes go out, the next call starts at
// offset 6 with 4 left. A result of 0 counts as failure, so the loop cannot spin without progress.
bool WriteAll(int fd, const std::string& data) {
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads `fd` to its end into `out` and closes it; stops with a failure past `maxBytes`.
bool ReadToEnd(int fd, const std::string& path, std::size_t maxBytes, std::string& out) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // Saved first, because close may overwrite errno.
            const int error = errno;
            ::close(fd);
            // A failed read hands back no partial content.
            out.clear();
            return Fail("cannot read " + path, error);
        }
        if (n == 0) {
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
        // A file that grows while it is read stays within the limit too.
        if (out.size() > maxBytes) {
            ::close(fd);
            out.clear();
            lastError =
                "cannot read " + path + ": more than the limit of " + std::to_string(maxBytes) + " bytes";
            return false;
        }
    }
    ::close(fd);
    return true;
}

// A rename is only durable once the folder holding it has been flushed too.
void SyncDirectory(const std::string& directory) {
    // ParentPath gives an empty string for a bare file name, which means the current folder.
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

bool FileSystem::ReadFile(const std::string& path, std::string& out) {
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return Fail("cannot open " + path, errno);
    }
    // With npos as the limit, the size check in ReadToEnd can never trip.
    return ReadToEnd(fd, path, std::string::npos, out);
}

bool FileSystem::ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& out) {
    out.clear();
    // Non-blocking, so that opening a pipe nobody writes to returns at once; checked before any read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return Fail("cannot open " + path, errno);
    }
    struct stat info {};
    // Asks about the open descriptor rather than the path, so the file checked is the one read
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        lastError = "cannot read " + path + ": not a regular file";
        return false;
    }
    // Refuses a large file before reading any of it; a size equal to the limit passes.
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        ::close(fd);
        lastError = "cannot read " + path + ": " + std::to_string(info.st_size) +
                    " bytes, more than the limit of " + std::to_string(maxBytes);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return ReadToEnd(fd, path, maxBytes, out);
}

// The temporary file sits beside the target because rename cannot cross file systems. Each failure
// before the rename succeeds removes it and leaves the old file as it was.
bool FileSystem::WriteFileAtomic(const std::string& path, const std::string& data, Durability durability) {
    std::string temporary = path + ".tmp-XXXXXX";
    // Replaces the X's in the string itself with a unique suffix, so `temporary` then holds the
    // real name for rename and unlink.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return Fail("cannot create a temporary file beside " + path, errno);
    }
    // mkstemp creates 0600; a settings or picture file should be readable like any other file.
    ::fchmod(fd, 0644);
    // Flushing has to come before the rename; otherwise a power cut could leave the new name
    // pointing at data that never reached the disk.
    if (!WriteAll(fd, data) || (durability == Durability::Flushed && ::fsync(fd) != 0)) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return Fail("cannot write " + path, error);
    }
    // Some file systems report a delayed write error only on close, so it is checked while the old
    // file is still in place.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return Fail("cannot write " + path, error);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return Fail("cannot replace " + path, error);
    }
    if (durability == Durability::Flushed) {
        SyncDirectory(ParentPath(path));
    }
    return true;
}

// Picks the method by what stands at `path`: a regular file or nothing goes through the atomic
// replacement, as does the target of a link to a regular file. A link to a device falls through to
// the in-place write.
bool FileSystem::WriteFile(const std::string& path, const std::string& data, Durability durability) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || S_ISREG(link.st_mode)) {
        return WriteFileAtomic(path, data, durability);
    }
    struct stat info {};
    // lstat looked at the link itself, while stat follows it, so failing here after lstat
    // succeeded points to a missing target.
    if (::stat(path.c_str(), &info) != 0) {
        lastError = "cannot write " + path + ": it is a link to nothing";
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        return Fail("cannot write " + path, EISDIR);
    }
    if (S_ISLNK(link.st_mode) && S_ISREG(info.st_mode)) {
        // The file the link names is replaced, never the link itself.
        char* target = ::realpath(path.c_str(), nullptr);
        if (target == nullptr) {
            return Fail("cannot write " + path, errno);
        }
        // Copied so that the buffer realpath allocated can be freed before the write.
        const std::string resolved = target;
        std::free(target);
        return WriteFileAtomic(resolved, data, durability);
    }
    // A device or a pipe is written where it is. Opening a pipe nobody reads would wait for ever, so it
    // is opened without waiting and refused then.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // ENXIO is how a non-blocking, write-only open reports a pipe without a reader.
        if (errno == ENXIO) {
            lastError = "cannot write " + path + ": no program reads this pipe";
            return false;
        }
        return Fail("cannot open " + path, errno);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // With blocking mode restored, a full pipe makes write wait instead of failing with EAGAIN.
    const bool written = WriteAll(fd, data);
    // Keeps the write's error, since close may change errno; close's own error is reported only
    // when the write succeeded.
    const int error = errno;
    if (::close(fd) != 0 || !written) {
        return Fail("cannot write " + path, written ? errno : error);
    }
    return true;
}

bool FileSystem::CreateDirectories(const std::string& path) {
    // The parent of a bare file name is empty, and the current folder needs no creating.
    if (path.empty()) {
        return true;
    }
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) {
        return Fail("cannot create " + path, error);
    }
    // Confirms the result, so true means a folder, or a link to one, stands at `path`.
    if (!std::filesystem::is_directory(path, error)) {
        return Fail("cannot create " + path, std::make_error_code(std::errc::not_a_directory));
    }
    return true;
}

// Does not follow links, so a link to nothing still exists; a path that cannot be examined counts
// as absent.
bool FileSystem::Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found &&
           !error;
}

// An existing file at `to` is replaced, and a move to another file system fails.
bool FileSystem::Rename(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return Fail("cannot move " + from + " to " + to, errno);
    }
    return true;
}

bool FileSystem::IsDirectory(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error) && !error;
}

// Relies on Linux's /proc; empty when the link cannot be read.
std::string FileSystem::ExecutableFolder() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : executable.parent_path().string();
}

// Works on the text alone, without touching the disk: "a/b.txt" gives "a" and "b.txt" gives "".
std::string FileSystem::ParentPath(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

// The reference is to the calling thread's own string, which its next failure overwrites; copy it
// to keep it.
const std::string& FileSystem::LastError() {
    return lastError;
}

// Counts the blocks open to unprivileged users, in fragment units: 1000 blocks of 4096 bytes give
// 4,096,000. The result is -1 if the query fails, as for a path that does not exist.
long long FileSystem::FreeBytes(const std::string& path) {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) {
        return -1;
    }
    return static_cast<long long>(info.f_bavail) * static_cast<long long>(info.f_frsize);
}

}  // namespace engine
