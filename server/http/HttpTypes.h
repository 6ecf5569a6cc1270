#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

/// A request as the server's handlers see it: read whole, within the server's limits.
struct HttpRequest {
    std::string method;
    std::string path;   ///< the target before '?', still percent-encoded
    std::string query;  ///< after '?', without it
    std::vector<std::pair<std::string, std::string>> headers;  ///< names in lower case
    std::string body;
    std::string remoteAddress;
    std::chrono::steady_clock::time_point received;

    /// The value of the header `lowerName`, empty when absent.
    std::string_view Header(std::string_view lowerName) const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool omitBody = false;  ///< a HEAD request: the headers say what a GET would send
};

/// Called once with the answer, from any thread.
using HttpResponder = std::function<void(HttpResponse)>;

/// Answers requests; may answer later, from another thread (verification does).
class HttpHandler {
public:
    virtual ~HttpHandler() = default;
    virtual void Handle(HttpRequest request, HttpResponder respond) = 0;
};

}  // namespace server
