/*
 * Builds the text a player shares: the page's address with the challenge code as its fragment, or
 * the bare code when no address passes the check. The address comes from the browser or from the
 * settings, and both go through the same filter.
 */
#include "game/runs/ChallengeLink.h"

#include "platform/store/Settings.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// clang-format off
EM_JS(char*, blockhop_page_url, (), {
    return stringToNewUTF8(location.origin + location.pathname + location.search);
});
// clang-format on
#endif

namespace {

// Only an address that cannot carry anything but itself into the shared text and the QR code.
bool IsPlainWebAddress(const std::string& url) {
    const bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!scheme || url.size() > 512) {
        return false;
    }
    for (const char c : url) {
        // Leaves printable ASCII without the space. A '#' is refused because ChallengeLink appends
        // the fragment itself.
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f || c == '#') {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string PageUrl() {
#ifdef __EMSCRIPTEN__
    char* own = blockhop_page_url();
    std::string url = own != nullptr ? own : "";
    // stringToNewUTF8 allocates this buffer for the caller, so it is released once copied; free
    // accepts null.
    free(own);
#else
    std::string url = engine::Settings::GetString(kPageUrlKey);
#endif
    return IsPlainWebAddress(url) ? url : std::string();
}

std::string ChallengeLink(const std::string& code) {
    const std::string page = PageUrl();
    return page.empty() ? code : page + "#c=" + code;
}
