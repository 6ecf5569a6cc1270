/*
 * Serves HTTP/1.1, plain or over TLS, with Boost.Beast on one io context shared by several
 * threads. BeastServer accepts sockets and gives each to a Session on its own strand. A Session
 * loops through ReadHead, OnHead, ReadBody and OnRequest, passes the request to the HttpHandler
 * and writes the answer in Reply, which goes back to ReadHead or closes. No list of sessions is
 * kept: the pending callback owns its session, and when no callback is left the session and its
 * socket are gone.
 */
#include "server/http/HttpServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/optional/optional_io.hpp>

#include <algorithm>
#include <iostream>
#include <optional>
#include <thread>

namespace server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

// Compares exactly, so `lowerName` must be lower case; OnRequest has lowered the stored names. The
// first of several equal names wins, and a missing header looks the same as an empty one.
std::string_view HttpRequest::Header(std::string_view lowerName) const {
    for (const auto& [name, value] : headers) {
        if (name == lowerName) {
            return value;
        }
    }
    return {};
}

namespace {

std::string Lower(std::string_view text) {
    // The cast to unsigned char in the lambda is needed because tolower is undefined for negative
    // values, which a plain char above 127 can have.
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// One connection: read a request, hand it over, write the answer, again while keep-alive holds.
// `Stream` is a plain TCP stream or a TLS stream over one.
template <class Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
public:
    // Settings and handler are kept as references and must outlive the session.
    Session(Stream stream, const HttpServerSettings& settings, HttpHandler& handler, std::string remote)
        : stream_(std::move(stream)), settings_(settings), handler_(handler), remote_(std::move(remote)) {}

    // Needs the session to be held by a shared_ptr already, for shared_from_this. A failed or
    // timed-out handshake starts nothing new, which drops the last reference and closes the
    // socket.
    void Begin() {
        if constexpr (std::is_same_v<Stream, beast::ssl_stream<beast::tcp_stream>>) {
            beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(settings_.idleSeconds));
            stream_.async_handshake(ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code ec) {
                                        if (!ec) {
                                            self->ReadHead();
                                        }
                                    });
        } else {
            ReadHead();
        }
    }

private:
    void ReadHead() {
        // A parser is good for one message, so each request gets a fresh one, with its limits set
        // before reading begins.
        parser_.emplace();
        parser_->header_limit(uint32_t(settings_.maxHeaderBytes));
        parser_->body_limit(settings_.maxBodyBytes);
        // One deadline covers the wait for a request, its head and its body, as ReadBody sets no
        // new one. It also ends idle keep-alive connections.
        beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(settings_.idleSeconds));
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = this->shared_from_this()](beast::error_code ec, size_t) { self->OnHead(ec); });
    }

    void OnHead(beast::error_code ec) {
        if (ec) {
            Refuse(ec);
            return;
        }
        // Taken when the head is complete, so the time spent sending the body counts after it.
        received_ = std::chrono::steady_clock::now();
        auto& head = parser_->get();
        auto length = parser_->content_length();
        // Refuses by the announced length, before the client is told to send the body. A chunked
        // body announces none; the parser's body limit stops that one, and Refuse answers it.
        if (length && *length > settings_.maxBodyBytes) {
            Reply(Plain(413, "request body too large"), false);
            return;
        }
        if (beast::iequals(head[http::field::expect], "100-continue")) {
            // Clients that ask wait for this before sending the body.
            auto interim = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
            http::async_write(stream_, *interim,
                              [self = this->shared_from_this(), interim](beast::error_code written, size_t) {
                                  if (!written) {
                                      self->ReadBody();
                                  }
                              });
            return;
        }
        ReadBody();
    }

    void ReadBody() {
        http::async_read(
            stream_, buffer_, *parser_,
            [self = this->shared_from_this()](beast::error_code ec, size_t) { self->OnRequest(ec); });
    }

    // `text` goes into the JSON unescaped, so it must hold no quotes, backslashes or control
    // characters.
    static HttpResponse Plain(int status, std::string text) {
        HttpResponse response;
        response.status = status;
        response.contentType = "application/json";
        response.body = "{\"error\":\"" + text + "\"}";
        return response;
    }

    // A request that could not be read whole: answer what can be said, then close.
    void Refuse(beast::error_code ec) {
        if (ec == http::error::header_limit) {
            Reply(Plain(431, "request header fields too large"), false);
        } else if (ec == http::error::body_limit) {
            Reply(Plain(413, "request body too large"), false);
        } else if (ec.category() == http::make_error_code(http::error::bad_method).category()) {
            // What the parser objects to gets a 400. The two exceptions mean that the client
            // closed the connection, between requests (end_of_stream) or inside one
            // (partial_message), so there is no request to answer.
            if (ec != http::error::end_of_stream && ec != http::error::partial_message) {
                Reply(Plain(400, "malformed request"), false);
                return;
            }
            Close();
        } else {
            // Errors of the connection itself, such as a timeout or a reset.
            Close();
        }
    }

    void OnRequest(beast::error_code ec) {
        if (ec) {
            Refuse(ec);
            return;
        }
        auto message = parser_->release();
        HttpRequest request;
        request.method = std::string(message.method_string());
        std::string_view target(message.target().data(), message.target().size());
        // "/a?b=1" gives path "/a" and query "b=1". Without a question mark `question` is npos and
        // the path is the whole target. Nothing is percent-decoded here.
        size_t question = target.find('?');
        request.path = std::string(target.substr(0, question));
        if (question != std::string_view::npos) {
            request.query = std::string(target.substr(question + 1));
        }
        for (const auto& field : message) {
            request.headers.emplace_back(Lower({field.name_string().data(), field.name_string().size()}),
                                         std::string(field.value()));
        }
        request.body = std::move(message.body());
        request.remoteAddress = remote_;
        request.received = received_;
        // Stored before Handle is called, because the handler may answer at once and the callback
        // reads it.
        keepAlive_ = message.keep_alive();
        // The answer is written on this connection's strand: at once when it is given there (a board
        // read), queued to it when it comes from another thread (a verdict).
        handler_.Handle(std::move(request), [self = this->shared_from_this()](HttpResponse response) {
            auto executor = self->stream_.get_executor();
            // The handler should answer once: Reply starts a write, and a stream takes one write
            // at a time. The callback owns the session, so the connection stays while a verdict is
            // pending.
            net::dispatch(executor, [self, response = std::move(response)]() mutable {
                self->Reply(std::move(response), self->keepAlive_);
            });
        });
    }

    // Must run on the connection's strand. The message sits in a shared_ptr because the write
    // outlives this call.
    void Reply(HttpResponse response, bool keepAlive) {
        auto message = std::make_shared<http::response<http::string_body>>();
        message->version(11);
        message->result(unsigned(response.status));
        message->set(http::field::server, "blockhop-server");
        if (!response.contentType.empty()) {
            message->set(http::field::content_type, response.contentType);
        }
        for (auto& [name, value] : response.headers) {
            // `set` replaces a field of the same name, so a handler's header overrides the ones
            // above, and of two equal names the last one stays.
            message->set(name, value);
        }
        message->keep_alive(keepAlive);
        if (response.omitBody) {
            // Announces the length the body would have and sends none of it: a 1200-byte body
            // gives "Content-Length: 1200" and the head alone.
            message->content_length(response.body.size());
        } else {
            message->body() = std::move(response.body);
            message->prepare_payload();
        }
        // A fresh deadline for the write, so the time the handler took does not count against it.
        beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(settings_.idleSeconds));
        auto write = [self = this->shared_from_this(), message, keepAlive](beast::error_code ec, size_t) {
            if (ec || !keepAlive) {
                self->Close();
                return;
            }
            self->ReadHead();
        };
        if (response.omitBody) {
            // The serializer refers to the message and must live until the head is written; the
            // callback holds both, the message through its copy of `write`.
            auto serializer = std::make_shared<http::response_serializer<http::string_body>>(*message);
            http::async_write_header(stream_, *serializer,
                                     [serializer, write](beast::error_code ec, size_t n) { write(ec, n); });
        } else {
            http::async_write(stream_, *message, write);
        }
    }

    void Close() {
        if constexpr (std::is_same_v<Stream, beast::ssl_stream<beast::tcp_stream>>) {
            // The TLS goodbye waits for the peer's reply, and a peer that is gone sends none, so
            // the wait ends after 2 seconds.
            beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(2));
            stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {
                beast::error_code ignored;
                beast::get_lowest_layer(self->stream_).socket().shutdown(tcp::socket::shutdown_both, ignored);
            });
        } else {
            beast::error_code ignored;
            // Ends the sending side; the socket itself closes when the session is destroyed after
            // this callback.
            stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        }
    }

    Stream stream_;
    const HttpServerSettings& settings_;
    HttpHandler& handler_;
    std::string remote_;
    // Kept from one request to the next: a read may already have taken in the start of the
    // following request, and those bytes would be lost with a new buffer.
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::chrono::steady_clock::time_point received_;
    bool keepAlive_ = true;
};

class BeastServer : public HttpServer {
public:
    // The signals are caught from construction on. One that arrives before RunUntilStopped is
    // queued and handled when the wait there begins.
    BeastServer(const HttpServerSettings& settings, HttpHandler& handler)
        : settings_(settings), handler_(handler), acceptor_(io_), signals_(io_, SIGINT, SIGTERM) {}

    bool Open(std::string& error) {
        beast::error_code ec;
        auto address = net::ip::make_address(settings_.address, ec);
        if (ec) {
            error = "not an address: " + settings_.address;
            return false;
        }
        // Certificate and key load before the port is opened, so a bad file fails the start
        // without a client having connected. The options leave TLS 1.2 and later.
        if (!settings_.tlsCertFile.empty()) {
            tls_.emplace(ssl::context::tls_server);
            tls_->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                              ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 |
                              ssl::context::single_dh_use);
            tls_->use_certificate_chain_file(settings_.tlsCertFile, ec);
            if (!ec) {
                tls_->use_private_key_file(settings_.tlsKeyFile, ssl::context::pem, ec);
            }
            if (ec) {
                error = "cannot load the TLS certificate or key: " + ec.message();
                return false;
            }
        }
        tcp::endpoint endpoint(address, settings_.port);
        acceptor_.open(endpoint.protocol(), ec);
        if (!ec) {
            // Lets a restarted server bind while old connections of the last run linger in
            // TIME_WAIT.
            acceptor_.set_option(net::socket_base::reuse_address(true), ec);
            acceptor_.bind(endpoint, ec);
        }
        if (!ec) {
            acceptor_.listen(net::socket_base::max_listen_connections, ec);
        }
        if (ec) {
            error = "cannot listen on " + settings_.address + ":" + std::to_string(settings_.port) + ": " +
                    ec.message();
            return false;
        }
        // Only queues the accept: its callback runs once RunUntilStopped runs the io context.
        Accept();
        return true;
    }

    // Asks the socket and not the settings, so port 0 gives the port the system picked. The
    // acceptor must be open.
    uint16_t Port() const override { return acceptor_.local_endpoint().port(); }

    void RunUntilStopped() override {
        signals_.async_wait([this](beast::error_code ec, int) {
            if (!ec) {
                Stop();
            }
        });
        std::vector<std::thread> threads;
        // Starts at 1 because the calling thread runs the io context too: 8 threads means 7
        // started here, and 0 or 1 means none.
        for (int i = 1; i < std::max(1, settings_.threads); ++i) {
            threads.emplace_back([this] { io_.run(); });
        }
        io_.run();
        for (auto& thread : threads) {
            thread.join();
        }
    }

    void Stop() override {
        // Posted, so that another thread can call it without touching the acceptor itself.
        // io_.stop makes the run calls return without draining: answers still being written are
        // cut off.
        net::post(io_, [this] {
            beast::error_code ignored;
            acceptor_.close(ignored);
            retry_.cancel();
            signals_.cancel(ignored);
            io_.stop();
        });
    }

private:
    void Accept() {
        // The strand becomes the new socket's executor, so callbacks of one connection do not run
        // at the same time although several threads run the context.
        acceptor_.async_accept(net::make_strand(io_), [this](beast::error_code ec, tcp::socket socket) {
            // The acceptor was closed by Stop; no further accept is started.
            if (ec == net::error::operation_aborted) {
                return;
            }
            if (!ec) {
                beast::error_code ignored;
                socket.set_option(tcp::no_delay(true), ignored);
                // The peer may have left already. The session then starts as "unknown" and ends at
                // its first read.
                auto peer = socket.remote_endpoint(ignored);
                std::string remote = ignored ? std::string("unknown") : peer.address().to_string();
                if (tls_) {
                    std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(
                        beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)), *tls_),
                        settings_, handler_, std::move(remote))
                        ->Begin();
                } else {
                    std::make_shared<Session<beast::tcp_stream>>(beast::tcp_stream(std::move(socket)),
                                                                 settings_, handler_, std::move(remote))
                        ->Begin();
                }
                Accept();
                return;
            }
            // Out of file descriptors or memory: try again shortly instead of spinning on the error.
            retry_.expires_after(std::chrono::milliseconds(50));
            // A cancelled timer reports an error, so accepting does not resume after Stop.
            retry_.async_wait([this](beast::error_code waited) {
                if (!waited) {
                    Accept();
                }
            });
        });
    }

    // A copy, so the caller's may go. It is declared before `io_` and therefore outlives the
    // sessions that refer to it.
    HttpServerSettings settings_;
    HttpHandler& handler_;
    std::optional<ssl::context> tls_;  // outlives the connections, which the io context holds
    // Declared before the acceptor, the timer and the signals, which are built on it and must be
    // destroyed first.
    net::io_context io_;
    tcp::acceptor acceptor_;
    net::steady_timer retry_{io_};
    net::signal_set signals_;
};

}  // namespace

// The returned server listens but answers nothing until RunUntilStopped. On failure the result is
// null and `error` says why. `handler` is kept by reference and must outlive the server.
std::unique_ptr<HttpServer> HttpServer::Start(const HttpServerSettings& settings, HttpHandler& handler,
                                              std::string& error) {
    auto server = std::make_unique<BeastServer>(settings, handler);
    if (!server->Open(error)) {
        return nullptr;
    }
    return server;
}

}  // namespace server
