/*
 * Answers requests for files under one folder, in a compressed form where the client accepts it.
 * Serve turns the path into a relative name, loads the plain file, then prefers a shipped .br, a
 * shipped .gz and a gzip made in memory, in that order, before it answers with a 304 or the body.
 * Both Load and Serve use `cache_`, guarded by `mutex_`, and take an entry as current while the
 * size and modification time match. A path that cannot be served gives nullopt.
 */
#include "server/web/StaticSite.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace server {

namespace {

// Files above this size are not served, which bounds each cached plain body and keeps lengths
// within the uInt counts zlib takes.
constexpr int64_t kMaxFileBytes = 64 * 1024 * 1024;

// The request path made a relative file path: percent escapes decoded, no empty, "." or ".."
// segments, no NUL or backslash. "/" and folders name their index.html.
std::optional<std::string> RelativePath(std::string_view path) {
    // Decoding comes before the segment checks, so that escapes are judged by what they stand for:
    // "/a/%2e%2e/b" becomes "/a/../b" and is refused. It runs once, so "%252e" ends as the plain
    // text "%2e".
    std::string decoded;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '%') {
            // Both digits must lie inside the path: in "/a%4" the percent sign is at 2, and 2 + 2
            // reaches the size of 4, so it is refused.
            if (i + 2 >= path.size() || !std::isxdigit(uint8_t(path[i + 1])) ||
                !std::isxdigit(uint8_t(path[i + 2]))) {
                return std::nullopt;
            }
            decoded += char(std::stoi(std::string(path.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            decoded += path[i];
        }
    }
    if (decoded.empty() || decoded[0] != '/') {
        return std::nullopt;
    }
    // Only a trailing slash adds the index name. A folder requested without one fails the
    // regular-file check in Load.
    if (decoded.back() == '/') {
        decoded += "index.html";
    }
    std::string relative = decoded.substr(1);
    size_t start = 0;
    while (start <= relative.size()) {
        size_t slash = relative.find('/', start);
        if (slash == std::string::npos) {
            slash = relative.size();
        }
        std::string_view segment = std::string_view(relative).substr(start, slash - start);
        if (segment.empty() || segment == "." || segment == "..") {
            return std::nullopt;
        }
        start = slash + 1;
    }
    // A std::string can hold a NUL, but the C file calls would end the name there and so open
    // another file than the one checked.
    if (relative.find('\0') != std::string::npos || relative.find('\\') != std::string::npos) {
        return std::nullopt;
    }
    return relative;
}

// Looks for `coding` in an Accept-Encoding list; the first entry that names it decides. With
// "gzip;q=0, br", gzip is refused and br accepted.
bool Accepts(std::string_view header, std::string_view coding) {
    size_t start = 0;
    while (start < header.size()) {
        size_t comma = header.find(',', start);
        if (comma == std::string_view::npos) {
            comma = header.size();
        }
        std::string_view entry = header.substr(start, comma - start);
        // Moved on before the `continue` below, or an entry for another coding would be examined
        // for ever.
        start = comma + 1;
        size_t semi = entry.find(';');
        std::string_view name = entry.substr(0, semi);
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        if (name != coding) {
            continue;
        }
        if (semi != std::string_view::npos) {
            std::string_view params = entry.substr(semi + 1);
            size_t q = params.find("q=");
            if (q != std::string_view::npos && std::atof(std::string(params.substr(q + 2)).c_str()) <= 0) {
                return false;
            }
        }
        return true;
    }
    return false;
}

// Fails when the file holds fewer than `size` bytes, as when it was shortened after its size was
// taken.
std::optional<std::string> ReadWhole(const std::string& path, int64_t size) {
    std::ifstream in(path, std::ios::binary);
    std::string body(size_t(size), '\0');
    if (!in.read(body.data(), size)) {
        return std::nullopt;
    }
    return body;
}

std::optional<std::string> Gzip(const std::string& body) {
    z_stream stream{};
    // 15 is zlib's largest window, and adding 16 asks for a gzip wrapper in place of the zlib one.
    if (deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        return std::nullopt;
    }
    // deflateBound gives the worst-case size, so one deflate call with Z_FINISH has room to
    // complete. Any result but Z_STREAM_END is treated as a failure.
    std::string out(deflateBound(&stream, uLong(body.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = uInt(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    int rc = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (rc != Z_STREAM_END) {
        return std::nullopt;
    }
    return out;
}

// Joins the body's CRC-32, its length in hex and the encoding, so the forms of one file get
// different tags. A 26-byte body with encoding "gzip" ends in `-1a-gzip`, and the surrounding
// quotes are part of the tag.
std::string Etag(const std::string& body, const std::string& encoding) {
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
    char text[64];
    std::snprintf(text, sizeof text, "\"%08lx-%zx%s%s\"", crc, body.size(), encoding.empty() ? "" : "-",
                  encoding.c_str());
    return text;
}

// Searching backwards from position 0 can match only at the start, so these are prefix tests that
// ignore a trailing charset.
bool Compressible(const std::string& type) {
    return type.rfind("text/", 0) == 0 || type.rfind("application/wasm", 0) == 0 ||
           type.rfind("application/json", 0) == 0 || type.rfind("application/manifest+json", 0) == 0 ||
           type.rfind("application/octet-stream", 0) == 0 || type.rfind("image/svg", 0) == 0;
}

}  // namespace

std::unique_ptr<StaticSite> StaticSite::Open(const std::string& folder, std::string& error) {
    std::error_code ec;
    // Resolves links in the root itself, so that Load compares two resolved paths.
    auto root = std::filesystem::canonical(folder, ec);
    if (ec || !std::filesystem::is_directory(root, ec)) {
        error = "not a folder: " + folder;
        return nullptr;
    }
    return std::unique_ptr<StaticSite>(new StaticSite(root.string()));
}

std::string StaticSite::TypeOf(const std::string& fileName) {
    static const std::map<std::string, std::string> types = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".json", "application/json; charset=utf-8"},
        {".webmanifest", "application/manifest+json; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".png", "image/png"},
        {".gif", "image/gif"},
        {".jpg", "image/jpeg"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".woff2", "font/woff2"},
        {".ttf", "font/ttf"},
        {".txt", "text/plain; charset=utf-8"},
        {".map", "application/json; charset=utf-8"},
    };
    auto dot = fileName.rfind('.');
    if (dot != std::string::npos) {
        // Takes the text from the last dot, so "app.js.map" counts as ".map".
        auto it = types.find(fileName.substr(dot));
        if (it != types.end()) {
            return it->second;
        }
    }
    return "application/octet-stream";
}

std::shared_ptr<const StaticSite::File> StaticSite::Load(const std::string& relative,
                                                         const std::string& encoding) const {
    std::string path = root_ + "/" + relative;
    std::error_code ec;
    auto real = std::filesystem::canonical(path, ec);
    // Links may point anywhere: what is served must still lie inside the folder.
    if (ec || real.string().rfind(root_ + "/", 0) != 0) {
        return nullptr;
    }
    struct stat info {};
    if (stat(real.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxFileBytes) {
        return nullptr;
    }
    int64_t modified = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    std::string key = encoding + ":" + relative;
    {
        // The lock is not held while the file is read, so a slow disk does not hold up other
        // requests. Two threads may then load the same file, and the later one replaces the entry;
        // the shared pointers keep the earlier one alive while in use.
        std::lock_guard lock(mutex_);
        auto it = cache_.find(key);
        if (it != cache_.end() && it->second->size == info.st_size && it->second->modified == modified) {
            return it->second;
        }
    }
    auto body = ReadWhole(real.string(), info.st_size);
    if (!body) {
        return nullptr;
    }
    auto file = std::make_shared<File>();
    file->size = info.st_size;
    file->modified = modified;
    file->encoding = encoding;
    file->body = std::move(*body);
    file->etag = Etag(file->body, encoding);
    std::lock_guard lock(mutex_);
    cache_[key] = file;
    return file;
}

std::optional<HttpResponse> StaticSite::Serve(const HttpRequest& request) const {
    auto relative = RelativePath(request.path);
    if (!relative) {
        return std::nullopt;
    }
    // The plain file must exist even if a compressed one is sent, so a lone .br is not served
    // under the plain name.
    auto original = Load(*relative, "");
    if (!original) {
        return std::nullopt;
    }
    std::string type = TypeOf(*relative);
    std::string_view accept = request.Header("accept-encoding");
    std::shared_ptr<const File> chosen = original;
    if (Compressible(type)) {
        std::shared_ptr<const File> shipped;
        if (Accepts(accept, "br") && (shipped = Load(*relative + ".br", "br"))) {
            chosen = shipped;
        } else if (Accepts(accept, "gzip") && (shipped = Load(*relative + ".gz", "gzip"))) {
            chosen = shipped;
        } else if (Accepts(accept, "gzip")) {
            // Kept apart from the "gzip:" keys Load uses for shipped .gz files, so neither
            // replaces the other.
            std::string key = "made-gzip:" + *relative;
            // Held through the compression, so simultaneous requests for one file do not each
            // compress it; other users of the cache wait meanwhile.
            std::lock_guard lock(mutex_);
            auto it = cache_.find(key);
            if (it == cache_.end() || it->second->size != original->size ||
                it->second->modified != original->modified) {
                if (auto packed = Gzip(original->body)) {
                    auto file = std::make_shared<File>();
                    // These describe the plain file, not the packed body, because the check above
                    // compares them with the plain file.
                    file->size = original->size;
                    file->modified = original->modified;
                    file->encoding = "gzip";
                    file->body = std::move(*packed);
                    file->etag = Etag(original->body, "gzip");
                    it = cache_.insert_or_assign(key, file).first;
                }
            }
            if (it != cache_.end()) {
                chosen = it->second;
            }
        }
    }
    HttpResponse response;
    response.contentType = type;
    response.headers.emplace_back("ETag", chosen->etag);
    // A browser may store the file but must ask again before each use; the ETag lets that question
    // end in a 304 without a body.
    response.headers.emplace_back("Cache-Control", "no-cache");
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
    // Tells the page that its own server hosts the services, so that it plays online by default.
    response.headers.emplace_back("Blockhop-Services", "v1");
    // Sent even when the plain form was chosen, since a shared cache must know that the answer
    // depends on that request header.
    if (Compressible(type)) {
        response.headers.emplace_back("Vary", "Accept-Encoding");
    }
    std::string_view match = request.Header("if-none-match");
    // The header may list several tags, hence the search within it. The quotes in each tag keep a
    // plain file's tag from matching inside the longer gzip one.
    if (!match.empty() && (match == "*" || match.find(chosen->etag) != std::string_view::npos)) {
        response.status = 304;
        response.contentType.clear();
        return response;
    }
    if (!chosen->encoding.empty()) {
        response.headers.emplace_back("Content-Encoding", chosen->encoding);
    }
    response.body = chosen->body;
    return response;
}

}  // namespace server
