#pragma once

#include <string>
#include <utility>
#include <vector>

/// An answer read off the wire.
struct HttpReply {
    int status = 0;  ///< 0 when the exchange failed (no connection, timeout, garbled answer)
    std::vector<std::pair<std::string, std::string>> headers;  ///< names in lower case
    std::string body;

    std::string Header(const std::string& lowerName) const;
};

/// One request to 127.0.0.1:`port` on a connection of its own, bounded to ten seconds. `headers` are
/// sent as given ("Name: value" lines); Content-Length is added for a body.
HttpReply HttpCall(int port, const std::string& method, const std::string& path, const std::string& body = "",
                   const std::vector<std::string>& headers = {});
/// Sends `bytes` as they are and reads the answer (or what comes before the server closes).
HttpReply RawHttp(int port, const std::string& bytes);
