#pragma once

#include <string>

#include "platform/services/ShareSheet.h"
#include "platform/services/ShareSheetView.h"

namespace engine {

/// The share sheet of a web page. Where the browser can share it (`navigator.canShare`), the
/// picture (as a PNG file with its message), a file (a GIF) or the link goes to the system's own
/// sheet through the Web Share API. Elsewhere, or when the browser refuses (no recent tap: a link shared once
/// its upload is done), the picture is downloaded and its message copied to the clipboard, a link is copied,
/// and the in-game card says so, with Copy, Save / Open, and Close. Web builds only.
class WebShareSheet : public ShareSheet {
public:
    enum class Kind { None, Picture, Link, File };
    enum class Outcome {
        /// Waiting for the browser's answer.
        Pending,
        /// The system's sheet took it.
        Shared,
        /// The player closed the system's sheet.
        Dismissed,
        /// Downloaded (pictures) and copied to the clipboard, shown on the card.
        Saved,
        /// Could not be shared, saved or copied; `error` says why, on the card.
        Failed
    };

    /// What the last share did.
    struct Shared {
        Kind kind = Kind::None;
        Outcome outcome = Outcome::Pending;
        std::string fileName;
        std::string message;
        std::string url;
        /// Why a file was shared instead of a link (files only).
        std::string note;
        std::string error;
        bool copied = false;
    };

    void ShareImage(const Image& picture, const std::string& fileName, const std::string& message,
                    const std::string& subject) override;
    void ShareLink(const std::string& url, const std::string& subject) override;
    void ShareFile(const std::string& path, const std::string& type, const std::string& message,
                   const std::string& note) override;

    const Shared& Last() const { return last_; }
    ShareSheetView& View() { return view_; }

    /// The web build's share sheet.
    static WebShareSheet& Default();

private:
    /// Follows share `id` over the frames until the browser answers.
    void Follow(int id, std::string bytes, std::string type);
    void Fallback(int id, const std::string& bytes, const std::string& type);

    Shared last_;
    ShareSheetView view_;
    int nextId_ = 1;
};

}  // namespace engine
