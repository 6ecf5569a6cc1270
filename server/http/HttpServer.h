#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "server/http/HttpTypes.h"

namespace server {

struct HttpServerSettings {
    std::string address = "127.0.0.1";
    uint16_t port = 8080;              ///< 0 picks a free port (Port() tells which)
    int threads = 1;                   ///< threads serving every connection
    size_t maxHeaderBytes = 8 * 1024;  ///< larger request heads get 431
    size_t maxBodyBytes = 64 * 1024;   ///< larger bodies get 413 without being read
    int idleSeconds = 30;              ///< a connection that sends nothing for this long is closed
    std::string tlsCertFile;           ///< PEM chain; with tlsKeyFile, the server speaks only HTTPS
    std::string tlsKeyFile;
};

/// HTTP/1.1 with keep-alive over asynchronous sockets: a fixed set of threads serves any number of
/// open connections, so one slow or idle client holds no thread. Malformed requests get 400, heads over
/// the limit 431 and bodies over the limit 413; each closes the connection.
class HttpServer {
public:
    /// Binds and starts serving; nullptr with `error` set when the address, port or TLS files fail.
    static std::unique_ptr<HttpServer> Start(const HttpServerSettings& settings, HttpHandler& handler,
                                             std::string& error);
    virtual ~HttpServer() = default;

    virtual uint16_t Port() const = 0;
    /// Serves until SIGINT or SIGTERM arrives or Stop() is called; then stops accepting and returns.
    virtual void RunUntilStopped() = 0;
    virtual void Stop() = 0;
};

}  // namespace server
