#pragma once

#include <string>

#include "platform/services/ShareSheet.h"
#include "platform/services/ShareSheetView.h"

namespace engine {

/// The desktop's share sheet: a shared picture is saved with its message (`<name>.png` and
/// `<name>.txt`) in the share folder and the message is put on the clipboard; a shared file (a GIF)
/// gets its message beside it and on the clipboard the same way; a shared link is put on the
/// clipboard. Each share is shown on an in-game sheet, and the last one is kept.
class DesktopShareSheet : public ShareSheet {
public:
    enum class Kind { None, Picture, Link, File };

    /// What the last share did.
    struct Shared {
        Kind kind = Kind::None;
        /// The saved picture (or the shared file) and message files.
        std::string picturePath;
        std::string messagePath;
        std::string message;
        std::string url;
        /// Why a file was shared instead of a link (files only).
        std::string note;
        /// Empty when the share worked; else why not ("cannot write ...").
        std::string error;
        bool onClipboard = false;
    };

    void ShareImage(const Image& picture, const std::string& fileName, const std::string& message,
                    const std::string& subject) override;
    void ShareLink(const std::string& url, const std::string& subject) override;
    void ShareFile(const std::string& path, const std::string& type, const std::string& message,
                   const std::string& note) override;

    const Shared& Last() const { return last_; }
    /// Shares made so far.
    int Count() const { return count_; }

    /// The in-game sheet that shows each share.
    ShareSheetView& View() { return view_; }

    /// The process's desktop share sheet.
    static DesktopShareSheet& Default();

private:
    Shared last_;
    ShareSheetView view_;
    int count_ = 0;
};

}  // namespace engine
