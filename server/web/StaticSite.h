#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "server/http/HttpTypes.h"

namespace server {

/// Serves the built page from a folder: the right type for each file, a compressed copy to clients
/// that take it (a `.br` or `.gz` file beside the original when there is one, else gzip made once and
/// kept), an ETag per copy with 304 for a client that has it, and `no-cache` so that every load
/// revalidates (the page's file names carry no version, and a stale service worker would outlive a
/// deploy). Only regular files inside the folder are served.
class StaticSite {
public:
    /// Nullptr with `error` set when `folder` is not a readable folder.
    static std::unique_ptr<StaticSite> Open(const std::string& folder, std::string& error);

    /// The answer to a GET or HEAD of `request.path`, or nullopt when no file answers it.
    std::optional<HttpResponse> Serve(const HttpRequest& request) const;

    /// The media type the site sends for a file name.
    static std::string TypeOf(const std::string& fileName);

private:
    struct File {
        int64_t size = 0;
        int64_t modified = 0;
        std::string body;
        std::string etag;
        std::string encoding;  // "" for the original
    };
    explicit StaticSite(std::string root) : root_(std::move(root)) {}
    std::shared_ptr<const File> Load(const std::string& path, const std::string& encoding) const;

    std::string root_;  // canonical, without a trailing slash
    mutable std::mutex mutex_;
    mutable std::map<std::string, std::shared_ptr<const File>> cache_;
};

}  // namespace server
