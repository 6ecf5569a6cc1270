/*
 * Tests each output path the options name and stops at the first that fails, so `error` describes
 * that one. The file paths come first and are only looked at; the folders follow, and checking one
 * may create it. A bad file path is thus refused before any folder has been made.
 */
#include "app/OutputPaths.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "app/CommandLine.h"
#include "platform/system/FileSystem.h"

namespace {

// An empty path means the output was not asked for, and passes.
bool CheckFile(const char* what, const std::string& path, std::string& error) {
    if (path.empty()) {
        return true;
    }
    if (engine::FileSystem::IsDirectory(path)) {
        error = "cannot write the " + std::string(what) + " to " + path + ": it is a folder";
        return false;
    }
    const std::string folder = engine::FileSystem::ParentPath(path);
    // An existing file is tested itself; a new one needs a writable folder instead. A bare name
    // such as "a.png", whose parent is empty, is tested against ".".
    const std::string target = engine::FileSystem::Exists(path) ? path : (folder.empty() ? "." : folder);
    if (!engine::FileSystem::Exists(path) && !engine::FileSystem::IsDirectory(target)) {
        error = "cannot write the " + std::string(what) + " to " + path + ": there is no folder " + target;
        return false;
    }
    if (::access(target.c_str(), W_OK) != 0) {
        error = "cannot write the " + std::string(what) + " to " + path + ": " + target + ": " +
                std::strerror(errno);
        return false;
    }
    return true;
}

// Creates the folder if it is missing.
bool CheckFolder(const char* what, const std::string& folder, std::string& error) {
    if (!engine::FileSystem::CreateDirectories(folder)) {
        error =
            "cannot write " + std::string(what) + " into " + folder + ": " + engine::FileSystem::LastError();
        return false;
    }
    if (::access(folder.c_str(), W_OK) != 0) {
        error = "cannot write " + std::string(what) + " into " + folder + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

bool PrepareOutputPaths(const Options& options, std::string& error) {
    if (!CheckFile("screenshot", options.screenshot, error) ||
        !CheckFile("recording", options.audioOut, error) || !CheckFile("GIF", options.exportGif, error) ||
        !CheckFile("replays", options.replayOut, error)) {
        return false;
    }
    // A folder is tested, and so created, only when its option is in use.
    return (options.screenshotEvery == 0 || CheckFolder("frames", options.screenshotDir, error)) &&
           (options.captureScreensDir.empty() ||
            CheckFolder("the screens", options.captureScreensDir, error)) &&
           (options.clipFrames.empty() || CheckFolder("the clip's frames", options.clipFrames, error));
}
