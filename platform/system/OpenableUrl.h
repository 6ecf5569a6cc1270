#pragma once

#include <string>

namespace engine {

/// True only for an address with a body after "http://", "https://", "market://" or "itms-apps://"
/// (scheme in any case) and no control characters: the kinds the game may send to a browser or store.
bool IsOpenableUrl(const std::string& url);

/// The scheme of `url` in lower case ("" when it has none), for messages.
std::string UrlScheme(const std::string& url);

}  // namespace engine
