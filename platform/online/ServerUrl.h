#pragma once

#include <string>

namespace engine {

/// Whether the game may sign in to `url`: https:// anywhere, http:// only to this machine (127.0.0.1,
/// localhost, [::1]), since credentials and tokens travel in it. The URL without a trailing '/' in
/// `base`; the reason in `reason` when refused.
bool CheckServerUrl(const std::string& url, std::string& base, std::string& reason);

}  // namespace engine
