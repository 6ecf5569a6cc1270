#pragma once

#include <string>

#include "platform/render/Image.h"

namespace engine {

/// The phone's share sheet: hands a picture with a message, or a link, to another app.
class ShareSheet {
public:
    virtual ~ShareSheet() = default;

    /// Shares `picture` saved as `fileName`.png together with `message`.
    virtual void ShareImage(const Image& picture, const std::string& fileName, const std::string& message,
                            const std::string& subject) = 0;
    /// Shares the address `url`.
    virtual void ShareLink(const std::string& url, const std::string& subject) = 0;
    /// Shares the file at `path` itself (of MIME type `type`, a GIF not uploaded) together with
    /// `message`; `note` tells the player why the file goes instead of a link (may be empty).
    virtual void ShareFile(const std::string& path, const std::string& type, const std::string& message,
                           const std::string& note) = 0;

    /// The share sheet in use: the platform's (`DesktopShareSheet`, or `WebShareSheet` in a web
    /// build) unless `Use` set another.
    static ShareSheet& Current();
    /// Replaces the share sheet; null goes back to the desktop one. Not owned.
    static void Use(ShareSheet* sheet);
};

}  // namespace engine
