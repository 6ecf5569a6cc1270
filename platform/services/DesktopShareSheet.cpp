/*
 * Carries out a share on the desktop, where no system share dialog is used. The three share
 * methods follow one path: raise the count, start a fresh `last_`, fill it, put the text or link
 * on the clipboard, and show the result on `view_`. Pictures and files also get a message file on
 * disk; a failure there is kept in `last_.error` and shown, and does not stop the later steps.
 */
#include "platform/services/DesktopShareSheet.h"

#include <cstdio>

#include <SDL.h>

#include "platform/render/ImageWriter.h"
#include "platform/services/ShareFolder.h"
#include "platform/system/FileSystem.h"

namespace engine {

namespace {

// The video check comes first and short-circuits, so SDL's clipboard is not touched in a headless
// run. False means the text did not get there; callers record that in `onClipboard`, not as an
// error.
bool ToClipboard(const std::string& text) {
    // The clipboard needs SDL's video; a headless run has none.
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(text.c_str()) == 0;
}

}  // namespace

DesktopShareSheet& DesktopShareSheet::Default() {
    static DesktopShareSheet sheet;
    return sheet;
}

void DesktopShareSheet::ShareImage(const Image& picture, const std::string& fileName,
                                   const std::string& message, const std::string&) {
    ++count_;
    // Cleared first, so that the link, note or error of an earlier share cannot show up in this
    // one.
    last_ = {};
    last_.kind = Kind::Picture;
    last_.message = message;
    const std::string folder = ShareFolder::Ensure();
    last_.picturePath = folder + "/" + fileName + ".png";
    last_.messagePath = folder + "/" + fileName + ".txt";
    // The message file is tried only once the picture is written, so `error` names the first step
    // that failed.
    if (!ImageWriter::WritePng(last_.picturePath, picture)) {
        last_.error = "cannot write " + last_.picturePath;
    } else if (!FileSystem::WriteFileAtomic(last_.messagePath, message + "\n")) {
        last_.error = FileSystem::LastError();
        std::fprintf(stderr, "share: %s\n", last_.error.c_str());
    }
    last_.onClipboard = ToClipboard(message);
    view_.ShowPicture(last_.picturePath, message, last_.error);
}

void DesktopShareSheet::ShareFile(const std::string& path, const std::string&, const std::string& message,
                                  const std::string& note) {
    ++count_;
    last_ = {};
    last_.kind = Kind::File;
    last_.picturePath = path;
    last_.message = message;
    last_.note = note;
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    // Swaps the extension for .txt, but only if the last dot is in the file name: "out/run.gif"
    // gives "out/run.txt", while "out.d/run" has its dot before the slash and gives
    // "out.d/run.txt".
    last_.messagePath =
        (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot)
                                                                                 : path) +
        ".txt";
    if (!FileSystem::Exists(path) || FileSystem::IsDirectory(path)) {
        last_.error = "cannot share " + path + ": it is not there";
        std::fprintf(stderr, "share: %s\n", last_.error.c_str());
    } else if (!FileSystem::WriteFileAtomic(last_.messagePath, message + "\n")) {
        last_.error = FileSystem::LastError();
        std::fprintf(stderr, "share: %s\n", last_.error.c_str());
    }
    last_.onClipboard = ToClipboard(message);
    view_.ShowFile(path, message, note, last_.error);
}

void DesktopShareSheet::ShareLink(const std::string& url, const std::string&) {
    ++count_;
    last_ = {};
    last_.kind = Kind::Link;
    last_.url = url;
    last_.onClipboard = ToClipboard(url);
    view_.ShowLink(url);
}

}  // namespace engine
