#pragma once

#include <string>

namespace engine {

/// Hands an address to whatever shows it (browser, store app).
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// Opens `url`; nothing is awaited and no result comes back.
    virtual void Open(const std::string& url) = 0;
};

}  // namespace engine
