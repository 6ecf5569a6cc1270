/*
 * Decides whether an address may be opened: its scheme is cut out and put in lower case, matched
 * against a short fixed list, and then the body and every byte are checked.
 */
#include "platform/system/OpenableUrl.h"

#include <cctype>

namespace engine {

std::string UrlScheme(const std::string& url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) {
        return "";
    }
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        // Digits, '+', '-' and '.' count only after a leading letter, so "itms-apps:" has a scheme
        // and "1a:" has none.
        const bool allowed =
            std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!allowed) {
            return "";
        }
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}

bool IsOpenableUrl(const std::string& url) {
    static constexpr const char* allowed[] = {"http", "https", "market", "itms-apps"};
    const std::string scheme = UrlScheme(url);
    bool known = false;
    for (const char* name : allowed) {
        known = known || scheme == name;
    }
    const std::size_t bodyStart = scheme.size() + 3;
    if (!known || url.compare(scheme.size(), 3, "://") != 0 || url.size() <= bodyStart) {
        return false;
    }
    for (const char c : url) {
        // Unsigned, because a UTF-8 byte above 0x7f could be negative as a plain char and pass for
        // a control character.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

}  // namespace engine
