#pragma once

#include <cstddef>
#include <string>

namespace engine {

/// The one small layer through which files are reached. Nothing throws; failures return false and leave
/// their reason in LastError().
class FileSystem {
public:
    /// How far a write has gone when it returns.
    enum class Durability {
        /// Complete and in place, and flushed to the disk with the folder that names it: a crash or
        /// a power cut afterwards keeps it. Settings, shared pictures, screenshots.
        Flushed,
        /// Complete and in place (never a cut file), left to the system to write out: a power cut may
        /// lose it. Frame dumps, which are many and not precious.
        Cached,
    };

    /// Reads the whole file into `out`; false if it cannot be read (`out` is then left empty).
    static bool ReadFile(const std::string& path, std::string& out);
    /// Reads `path` into `out` only if it is a regular file (after links) of at most `maxBytes`: a device,
    /// a pipe or a folder is refused without being read or waited on, and so is a larger file.
    static bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& out);
    /// Replaces the file with `data` so that a crash leaves either the old or the new content:
    /// writes a temporary file beside it, flushes it to disk (when Flushed), renames it over `path`.
    static bool WriteFileAtomic(const std::string& path, const std::string& data,
                                Durability durability = Durability::Flushed);
    /// Writes `data` to `path`: a regular file (or nothing yet) there is replaced as WriteFileAtomic does,
    /// and so is the regular file a link names (the link stays); anything else (a device, a pipe) is
    /// written to where it is, never replaced. A pipe nobody reads, a folder and a link to nothing are
    /// refused. Every write and the close are checked.
    static bool WriteFile(const std::string& path, const std::string& data,
                          Durability durability = Durability::Flushed);
    /// Creates the folder and its missing parents; true if it exists afterwards.
    static bool CreateDirectories(const std::string& path);
    /// True if anything (file, folder, link) exists at `path`.
    static bool Exists(const std::string& path);
    /// Moves `from` to `to`, replacing a file already at `to`.
    static bool Rename(const std::string& from, const std::string& to);
    /// True if `path` is a folder (or a link to one).
    static bool IsDirectory(const std::string& path);
    /// The folder holding the running executable; "" if the system cannot say.
    static std::string ExecutableFolder();
    /// The folder part of `path` ("" when it has none).
    static std::string ParentPath(const std::string& path);
    /// Bytes an unprivileged writer may still add to the file system that holds `path` (an existing
    /// file or folder); -1 when it cannot be told.
    static long long FreeBytes(const std::string& path);
    /// Why the last failing call on this thread failed.
    static const std::string& LastError();
};

}  // namespace engine
