/*
 * Decides whether an address may serve as the game's server and cuts it down to its origin. The
 * scheme is settled first, then the host is compared with the names of this machine, and last
 * anything but slashes after the authority is refused. Comparisons use a lower-case copy, while
 * `base` is cut from the address as given.
 */
#include "platform/online/ServerUrl.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

/// The host of an authority "user@host:port" ("[::1]" for an IPv6 address).
std::string HostOf(const std::string& authority) {
    std::string host =
        authority.substr(authority.rfind('@') == std::string::npos ? 0 : authority.rfind('@') + 1);
    // The colons inside the brackets belong to the address, so this comes before the cut at ':'.
    // Without a closing bracket npos + 1 wraps to 0, and the empty host is refused by
    // CheckServerUrl.
    if (!host.empty() && host.front() == '[') {
        return host.substr(0, host.find(']') + 1);
    }
    return host.substr(0, host.find(':'));
}

}  // namespace

bool CheckServerUrl(const std::string& url, std::string& base, std::string& reason) {
    const std::string lower = Lower(url);
    const bool https = lower.rfind("https://", 0) == 0;
    const bool http = lower.rfind("http://", 0) == 0;
    if (!https && !http) {
        reason = "the server's address must start with https:// (or http:// on this machine)";
        return false;
    }
    const std::size_t start = https ? 8 : 7;
    const std::size_t end = lower.find_first_of("/?#", start);
    const std::string authority =
        lower.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string host = HostOf(authority);
    if (host.empty() || authority.find('@') != std::string::npos) {
        reason = "the server's address names no host";
        return false;
    }
    if (http && host != "127.0.0.1" && host != "localhost" && host != "[::1]") {
        reason = "http:// is only for a server on this machine; use https:// for " + host;
        return false;
    }
    if (end != std::string::npos && url.find_first_not_of('/', end) != std::string::npos) {
        reason = "the server's address must be its origin only (no path, query or fragment)";
        return false;
    }
    base = url.substr(0, end == std::string::npos ? url.size() : end);
    return true;
}

}  // namespace engine
