/*
 * Makes plain HTTP/1.1 exchanges with a server on the loopback address. HttpCall() builds the
 * request text, RawHttp() carries the bytes over a new connection, and Parse() splits what came
 * back. The answer is read until the server closes, which is why HttpCall() asks for `Connection:
 * close`. Failures are not reported separately: too little or malformed text leaves the status at
 * 0.
 */
#include "tests/support/LoopbackHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

// Gives the first match; a missing header and an empty one both come back as an empty string.
std::string HttpReply::Header(const std::string& lowerName) const {
    for (const auto& [name, value] : headers) {
        if (name == lowerName) {
            return value;
        }
    }
    return {};
}

namespace {

HttpReply Parse(const std::string& raw) {
    HttpReply reply;
    size_t headEnd = raw.find("\r\n\r\n");
    if (raw.rfind("HTTP/1.1 ", 0) != 0 || headEnd == std::string::npos) {
        return reply;
    }
    // Skips the 9 characters of "HTTP/1.1 "; atoi stops at the next space, so "HTTP/1.1 404 Not
    // Found" gives 404.
    reply.status = std::atoi(raw.c_str() + 9);
    size_t line = raw.find("\r\n") + 2;
    while (line < headEnd) {
        size_t end = raw.find("\r\n", line);
        std::string header = raw.substr(line, end - line);
        size_t colon = header.find(':');
        std::string name = header.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        std::string value = header.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        reply.headers.emplace_back(name, value);
        line = end + 2;
    }
    reply.body = raw.substr(headEnd + 4);
    std::string length = reply.Header("content-length");
    if (!length.empty()) {
        // Only cuts surplus bytes: a body shorter than its declared length stays short, so a test
        // can notice.
        reply.body.resize(std::min(reply.body.size(), size_t(std::atoll(length.c_str()))));
    }
    return reply;
}

}  // namespace

HttpReply RawHttp(int port, const std::string& bytes) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Set before connecting, because on Linux the send timeout bounds connect too. It applies to
    // each blocking call by itself.
    timeval timeout{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string raw;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error; SIGPIPE would end
            // the test process.
            ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                break;  // the server may answer and close before taking everything
            }
            sent += size_t(n);
        }
        char buffer[65536];
        ssize_t n = 0;
        while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) {
            raw.append(buffer, size_t(n));
        }
    }
    close(fd);
    return Parse(raw);
}

HttpReply HttpCall(int port, const std::string& method, const std::string& path, const std::string& body,
                   const std::vector<std::string>& headers) {
    std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    for (const std::string& header : headers) {
        request += header + "\r\n";
    }
    // POST and PATCH announce a length even when empty, as "Content-Length: 0".
    if (!body.empty() || method == "POST" || method == "PATCH") {
        request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    }
    request += "\r\n" + body;
    return RawHttp(port, request);
}
