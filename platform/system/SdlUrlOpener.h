#pragma once

#include "platform/system/UrlOpener.h"

namespace engine {

/// Opens addresses with the desktop's default handler through SDL.
class SdlUrlOpener : public UrlOpener {
public:
    /// Logs one line if SDL cannot hand the address on.
    void Open(const std::string& url) override;
};

}  // namespace engine
