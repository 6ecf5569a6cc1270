/*
 * Hands a picture, file or link to the browser's share function and falls back to a download, a
 * clipboard copy and an in-game card when that is not possible. The browser answers through
 * promises, so the page keeps a state per share id and the C++ side polls it over the frames. A
 * share starts on the page, `Follow` waits for its state, and a refusal goes on to `Fallback`,
 * which reuses the same id for the copy. `last_` belongs to the newest share: an older one still
 * being followed must not write to it.
 */
#include "platform/services/WebShareSheet.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdio>

#include "platform/render/ImageWriter.h"
#include "platform/services/ShareFolder.h"
#include "platform/system/FileSystem.h"
#include "platform/system/System.h"
#include "platform/tasks/FrameSlices.h"

// The page's side, kept in Module.blockhopShares by id: `state` 0 waiting, 1 shared, 2 dismissed,
// 3 not possible here (no Web Share, no file sharing, or refused without a recent tap); `copy` 0
// waiting, 1 copied, 2 failed.
// clang-format off
EM_JS(void, BlockhopShareStart, (int id, const std::uint8_t* data, int size, const char* name, const char* type,
                                 const char* text, const char* url, const char* title), {
    var shares = Module["blockhopShares"] || (Module["blockhopShares"] = {});
    var share = {state: 0, copy: 0};
    shares[id] = share;
    try {
        var request = {};
        var value = UTF8ToString(title);
        if (value) {
            request.title = value;
        }
        value = UTF8ToString(text);
        if (value) {
            request.text = value;
        }
        value = UTF8ToString(url);
        if (value) {
            request.url = value;
        }
        if (size > 0) {
            // `slice` copies the bytes out of the program's memory, so the caller may move or free
            // its buffer as soon as this call returns.
            request.files = [new File([HEAPU8.slice(data, data + size)], UTF8ToString(name), {type: UTF8ToString(type)})];
        }
        var canShare = typeof navigator.canShare === "function";
        // Files need a `canShare` that accepts them, while a link may go ahead in a browser that
        // has `share` alone.
        if (typeof navigator.share !== "function" || (request.files && !canShare) ||
            (canShare && !navigator.canShare(request))) {
            share.state = 3;
            return;
        }
        // The promise rejects with AbortError when the player closes the sheet; any other
        // rejection counts as not possible and leads to the fallback.
        navigator.share(request).then(function() { share.state = 1; },
                                      function(e) { share.state = e && e.name === "AbortError" ? 2 : 3; });
    } catch (e) {
        // A throw before the promise exists must also set a final state, or the poll would see 0
        // forever.
        share.state = 3;
    }
});

// An id without an entry reads as 3, so a poll can't wait on a share that was forgotten.
EM_JS(int, BlockhopSharePoll, (int id), {
    var share = (Module["blockhopShares"] || {})[id];
    return share ? share.state : 3;
});

// Saves the bytes by clicking a hidden link to them. A 1 means the click went through without an
// exception, not that the file has reached the disk.
EM_JS(int, BlockhopDownload, (const std::uint8_t* data, int size, const char* name, const char* type), {
    try {
        var blob = new Blob([HEAPU8.slice(data, data + size)], {type: UTF8ToString(type)});
        var link = document.createElement("a");
        link.href = URL.createObjectURL(blob);
        link.download = UTF8ToString(name);
        link.style.display = "none";
        document.body.appendChild(link);
        link.click();
        document.body.removeChild(link);
        // The browser may still be reading the blob after the click returns, so its URL stays
        // valid for another minute.
        setTimeout(function() { URL.revokeObjectURL(link.href); }, 60000);
        return 1;
    } catch (e) {
        return 0;
    }
});

// Starts a copy under `id`, keeping the entry a share has already made there. The old
// `execCommand` way serves when the clipboard API is absent or refuses.
EM_JS(void, BlockhopCopyStart, (int id, const char* text), {
    var shares = Module["blockhopShares"] || (Module["blockhopShares"] = {});
    var share = shares[id] || (shares[id] = {state: 0, copy: 0});
    var value = UTF8ToString(text);
    var byCommand = function() {
        try {
            // `execCommand` copies the current selection, so the text needs an element in the
            // page: transparent, fixed so that the page does not scroll, and read-only so that no
            // on-screen keyboard opens.
            var area = document.createElement("textarea");
            area.value = value;
            area.setAttribute("readonly", "");
            area.style.position = "fixed";
            area.style.opacity = "0";
            document.body.appendChild(area);
            area.select();
            var copied = document.execCommand("copy");
            document.body.removeChild(area);
            return copied;
        } catch (e) {
            return false;
        }
    };
    share.copy = 0;
    if (navigator.clipboard && typeof navigator.clipboard.writeText === "function") {
        navigator.clipboard.writeText(value).then(function() { share.copy = 1; },
                                                  function() { share.copy = byCommand() ? 1 : 2; });
    } else {
        share.copy = byCommand() ? 1 : 2;
    }
});

EM_JS(int, BlockhopCopyPoll, (int id), {
    var share = (Module["blockhopShares"] || {})[id];
    return share ? share.copy : 2;
});

// A promise that settles later still holds its own `share` object, so it writes there without
// bringing the entry back.
EM_JS(void, BlockhopShareForget, (int id), {
    delete (Module["blockhopShares"] || {})[id];
});
// clang-format on

namespace engine {

namespace {

// A clipboard that never answers must not leave the card unshown.
constexpr int kMostCopyFrames = 120;
// The share id of copies made from the card's Copy button.
constexpr int kCardCopies = 0;

// The pointer holds only while the string is alive and unchanged.
const std::uint8_t* Bytes(const std::string& bytes) {
    return reinterpret_cast<const std::uint8_t*>(bytes.data());
}

}  // namespace

WebShareSheet& WebShareSheet::Default() {
    static WebShareSheet sheet;
    return sheet;
}

void WebShareSheet::ShareImage(const Image& picture, const std::string& fileName, const std::string& message,
                               const std::string& subject) {
    // Taken before anything can fail, so even a failed share makes the earlier ones outdated. Ids
    // start at 1, which leaves 0 to the card's copies.
    const int id = nextId_++;
    last_ = {};
    last_.kind = Kind::Picture;
    last_.fileName = fileName + ".png";
    last_.message = message;
    // The page's file system holds the picture as the desktop's folder does; the browser gets its bytes.
    const std::string path = ShareFolder::PathFor(last_.fileName);
    std::string bytes;
    if (!ImageWriter::WritePng(path, picture) || !FileSystem::ReadFile(path, bytes)) {
        last_.outcome = Outcome::Failed;
        last_.error = "cannot write " + path;
        std::fprintf(stderr, "share: %s\n", last_.error.c_str());
        view_.ShowCard({"Picture not shared", last_.error, "", {}, {}});
        return;
    }
    // Started within this call and not from a later frame, because browsers allow sharing only
    // shortly after a tap. It must also come before the bytes are moved into `Follow`.
    BlockhopShareStart(id, Bytes(bytes), static_cast<int>(bytes.size()), last_.fileName.c_str(), "image/png",
                       message.c_str(), "", subject.c_str());
    Follow(id, std::move(bytes), "image/png");
}

void WebShareSheet::ShareFile(const std::string& path, const std::string& type, const std::string& message,
                              const std::string& note) {
    const int id = nextId_++;
    last_ = {};
    last_.kind = Kind::File;
    // Only the last part of the path is offered as the name: "a/b/run.gif" becomes "run.gif".
    const std::size_t slash = path.find_last_of('/');
    last_.fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    last_.message = message;
    last_.note = note;
    std::string bytes;
    if (!FileSystem::ReadFile(path, bytes)) {
        last_.outcome = Outcome::Failed;
        last_.error = "cannot read " + path;
        std::fprintf(stderr, "share: %s\n", last_.error.c_str());
        view_.ShowCard({"Not shared", last_.error, "", {}, {}});
        return;
    }
    BlockhopShareStart(id, Bytes(bytes), static_cast<int>(bytes.size()), last_.fileName.c_str(), type.c_str(),
                       message.c_str(), "", "");
    Follow(id, std::move(bytes), type);
}

void WebShareSheet::ShareLink(const std::string& url, const std::string& subject) {
    const int id = nextId_++;
    last_ = {};
    last_.kind = Kind::Link;
    last_.url = url;
    // A size of 0 leaves the files out of the request, so the null data is never read.
    BlockhopShareStart(id, nullptr, 0, "", "", "", url.c_str(), subject.c_str());
    Follow(id, "", "");
}

// Keeps the bytes in the polling function, since a refusal may come frames later and `Fallback`
// then needs them for the download.
void WebShareSheet::Follow(int id, std::string bytes, std::string type) {
    FrameSlices::Start(
        [this, id, bytes = std::move(bytes), type = std::move(type)] {
            const int state = BlockhopSharePoll(id);
            if (state == 0) {
                return false;
            }
            // With `nextId_` at 5 the newest share is 4; once another starts, `nextId_` is 6 and
            // share 4 is no longer current.
            const bool current = id == nextId_ - 1;
            if (state == 3) {
                if (current) {
                    // The entry is not forgotten here: `Fallback` keeps its copy state in it and
                    // removes it when done.
                    Fallback(id, bytes, type);
                } else {
                    BlockhopShareForget(id);
                }
                return true;
            }
            if (current) {
                last_.outcome = state == 1 ? Outcome::Shared : Outcome::Dismissed;
            }
            BlockhopShareForget(id);
            return true;
        },
        [id] { BlockhopShareForget(id); });
}

// Called only for the newest share, so `last_` still describes it at this point.
void WebShareSheet::Fallback(int id, const std::string& bytes, const std::string& type) {
    // A picture or a file: both go to the browser's downloads.
    const bool picture = last_.kind != Kind::Link;
    // A failed download does not end the fallback: the message is still copied and the card shows
    // the error.
    if (picture && BlockhopDownload(Bytes(bytes), static_cast<int>(bytes.size()), last_.fileName.c_str(),
                                    type.c_str()) == 0) {
        last_.outcome = Outcome::Failed;
        last_.error = "the browser did not save " + last_.fileName;
    }
    const std::string copied = picture ? last_.message : last_.url;
    BlockhopCopyStart(id, copied.c_str());
    // The count lives behind a pointer because the polling function's captures are const.
    auto frames = std::make_shared<int>(0);
    FrameSlices::Start(
        [this, id, frames, picture, copied, type] {
            const int copy = BlockhopCopyPoll(id);
            // Counts only unanswered polls. The 120th goes on with `copy` still 0, which shows the
            // card with the text reported as not copied.
            if (copy == 0 && ++*frames < kMostCopyFrames) {
                return false;
            }
            BlockhopShareForget(id);
            if (id != nextId_ - 1) {
                return true;
            }
            last_.copied = copy == 1;
            // A failed download stays Failed even when the message reached the clipboard.
            if (last_.outcome != Outcome::Failed) {
                last_.outcome = Outcome::Saved;
            }
            // The card's buttons may be pressed long after this, when `last_` can describe another
            // share, so their functions hold their own copies of the values.
            const auto copyAgain = [copied] { BlockhopCopyStart(kCardCopies, copied.c_str()); };
            if (picture) {
                const std::string fileName = last_.fileName;
                const std::string path = ShareFolder::PathFor(fileName);
                const std::string status =
                    last_.outcome == Outcome::Failed ? last_.error + "." : "Downloaded " + fileName + ".";
                const std::string note = last_.note.empty() ? "" : last_.note + "\n\n";
                const char* title = last_.kind == Kind::Picture ? "Picture saved"
                                    : type == "image/gif"       ? "GIF saved"
                                                                : "File saved";
                view_.ShowCard(
                    {title,
                     note + status + "\n\n" + last_.message + "\n\n" +
                         (last_.copied ? "The message is on the clipboard." : "Press Copy for the message."),
                     "Save", copyAgain, [path, fileName, type] {
                         // Reads the file again at the press, so the card needn't hold its bytes;
                         // if it can't be read, nothing is downloaded.
                         std::string again;
                         if (FileSystem::ReadFile(path, again)) {
                             BlockhopDownload(Bytes(again), static_cast<int>(again.size()), fileName.c_str(),
                                              type.c_str());
                         }
                     }});
            } else {
                const std::string url = last_.url;
                view_.ShowCard(
                    {"Link ready",
                     url + "\n\n" +
                         (last_.copied ? "The link is on the clipboard." : "Press Copy for the link."),
                     "Open", copyAgain, [url] { System::OpenURL(url); }});
            }
            return true;
        },
        [id] { BlockhopShareForget(id); });
}

}  // namespace engine
