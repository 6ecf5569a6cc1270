/*
 * Generates HTTP load over non-blocking loopback sockets and reports throughput, failures and
 * latency percentiles. RunLoad splits the connections and the rate over at most four threads, each
 * with its own epoll loop, then adds up their counters and sorts all latencies together. In a
 * loop, a connection connects, sends, waits for a whole answer, and then either sends again at
 * once or sits in an idle list until a request falls due. The threads call the same request
 * callback at the same time, so it must tolerate that. A separate blocking helper performs a
 * single exchange.
 */
#include "bench/server/LoadClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// `sent` counts the bytes of `out` already given to the kernel, and `in` gathers the answer until
// it is whole. `sentAt` is where latency starts, which at a fixed rate is the due time and not the
// actual send. `waiting` holds from the send until the answer or the loss of the connection.
struct Connection {
    int fd = -1;
    std::string out;
    size_t sent = 0;
    std::string in;
    Clock::time_point sentAt;
    bool waiting = false;
};

int Connect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int one = 1;
    // Without TCP_NODELAY the kernel could hold back small writes, and that delay would show up in
    // the latencies.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The socket is non-blocking, so this normally returns before the connection is made; epoll
    // later reports success as EPOLLOUT and failure as EPOLLERR or EPOLLHUP.
    connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    return fd;
}

// The length of a whole answer at the front of `in`, or 0 while it is not all there.
size_t AnswerLength(const std::string& in, int& status) {
    size_t head = in.find("\r\n\r\n");
    if (head == std::string::npos) {
        return 0;
    }
    // Skips the nine characters of "HTTP/1.1 ". The status is set as soon as the head is complete,
    // even while the body is still arriving.
    status = std::atoi(in.c_str() + 9);
    size_t length = 0;
    size_t at = in.find("Content-Length: ");
    // A match beyond the head belongs to the body and is ignored. With no such header the answer
    // is taken to end at the blank line.
    if (at != std::string::npos && at < head) {
        length = size_t(std::atoll(in.c_str() + at + 16));
    }
    // With the blank line at offset 80 and a body of 20 bytes, the answer is whole at 80 + 4 + 20
    // = 104 bytes.
    return in.size() >= head + 4 + length ? head + 4 + length : 0;
}

// One thread's share of the load: requests first, first + stride, ... (below maxRequests when set).
LoadFigures RunShare(int port, int connections, double warmup, double seconds,
                     const std::function<std::string(uint64_t)>& request, uint64_t maxRequests, double rate,
                     uint64_t first, uint64_t stride, std::vector<double>& latencies) {
    int epoll = epoll_create1(EPOLL_CLOEXEC);
    std::vector<Connection> pool(static_cast<size_t>(connections));
    std::vector<size_t> idle;
    // Request numbers interleave between threads: with a stride of 4, the thread starting at 1
    // makes 1, 5, 9 and so on, so no two threads make the same request.
    uint64_t next = first;
    auto watch = [&](size_t i, uint32_t events) {
        epoll_event event{};
        event.events = events;
        event.data.u64 = i;
        epoll_ctl(epoll, EPOLL_CTL_MOD, pool[i].fd, &event);
    };
    auto send = [&](size_t i, Clock::time_point due) {
        Connection& c = pool[i];
        c.out = request(next);
        next += stride;
        c.sent = 0;
        c.sentAt = due;
        c.waiting = true;
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
        // would end the process. Whatever is not accepted here is sent later, when EPOLLOUT
        // reports room.
        ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            c.sent = size_t(n);
        }
        watch(i, EPOLLIN | (c.sent < c.out.size() ? uint32_t(EPOLLOUT) : 0u));
    };
    // In a closed load a connection sends again at once; in an open one it waits for a due request.
    auto ready = [&](size_t i) {
        if (maxRequests > 0 && next >= maxRequests) {
            pool[i].waiting = false;
            // EPOLLOUT has to be dropped: a writable socket would wake every epoll_wait, and the
            // loop reads EPOLLOUT on a connection that is not waiting as a finished connect.
            watch(i, EPOLLIN);
        } else if (rate > 0) {
            pool[i].waiting = false;
            watch(i, EPOLLIN);
            idle.push_back(i);
        } else {
            send(i, Clock::now());
        }
    };
    auto open = [&](size_t i) {
        if (pool[i].fd >= 0) {
            epoll_ctl(epoll, EPOLL_CTL_DEL, pool[i].fd, nullptr);
            close(pool[i].fd);
        }
        pool[i] = Connection{};
        pool[i].fd = Connect(port);
        epoll_event event{};
        event.events = EPOLLOUT;
        event.data.u64 = i;
        epoll_ctl(epoll, EPOLL_CTL_ADD, pool[i].fd, &event);
    };
    for (size_t i = 0; i < pool.size(); ++i) {
        open(i);
    }

    LoadFigures figures;
    auto start = Clock::now();
    auto measureFrom =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(warmup));
    auto end =
        measureFrom + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<epoll_event> events(1024);
    char buffer[65536];
    uint64_t answered = 0;
    uint64_t scheduled = 0;  // open load: requests that have come due
    std::vector<Clock::time_point> pending;
    size_t pendingFirst = 0;
    // A lost request is not sent again, but it counts as answered so that a run with a fixed
    // number of requests can still end. It counts as failed only if its time started inside the
    // measured window.
    auto lost = [&](size_t i) {
        if (pool[i].waiting && pool[i].sentAt >= measureFrom) {
            ++figures.failed;
        }
        if (pool[i].waiting) {
            ++answered;
        }
        open(i);
    };
    // This thread's part of the fixed set, rounded up: for 10 requests and a stride of 4, first =
    // 1 gives (10 - 1 + 3) / 4 = 3, namely 1, 5 and 9.
    uint64_t mine = maxRequests > first ? (maxRequests - first + stride - 1) / stride : 0;
    while (Clock::now() < end && (maxRequests == 0 || answered < mine)) {
        if (rate > 0) {
            auto now = Clock::now();
            // At 50 requests a second, 0.1 s after the start makes `due` 5, with due times of 0,
            // 20, 40, 60 and 80 ms. A late pass queues everything it missed under the original
            // times, so the delay stays visible in the latencies.
            auto due = uint64_t(std::chrono::duration<double>(now - start).count() * rate);
            for (; scheduled < due; ++scheduled) {
                pending.push_back(start + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(double(scheduled) / rate)));
            }
            while (pendingFirst < pending.size() && !idle.empty()) {
                size_t i = idle.back();
                idle.pop_back();
                send(i, pending[pendingFirst++]);
            }
        }
        // Requests at a fixed rate come due without any socket event, hence the shorter wait.
        int count = epoll_wait(epoll, events.data(), int(events.size()), rate > 0 ? 1 : 10);
        for (int e = 0; e < count; ++e) {
            size_t i = events[size_t(e)].data.u64;
            Connection& c = pool[i];
            uint32_t what = events[size_t(e)].events;
            if (what & (EPOLLERR | EPOLLHUP)) {
                lost(i);
                continue;
            }
            if (!c.waiting && (what & EPOLLOUT)) {
                ready(i);  // newly connected
                continue;
            }
            if (c.sent < c.out.size() && (what & EPOLLOUT)) {
                ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
                if (n > 0) {
                    c.sent += size_t(n);
                }
                if (c.sent == c.out.size()) {
                    watch(i, EPOLLIN);
                }
            }
            if (!(what & EPOLLIN)) {
                continue;
            }
            ssize_t n = 0;
            while ((n = recv(c.fd, buffer, sizeof buffer, 0)) > 0) {
                c.in.append(buffer, size_t(n));
            }
            // Zero means the peer has closed; -1 usually means only that nothing more has arrived
            // yet.
            bool closed = n == 0;
            int status = 0;
            size_t length = AnswerLength(c.in, status);
            if (length > 0 && c.waiting) {
                ++answered;
                auto now = Clock::now();
                // Requests that started in the warm-up or were answered after the end are left
                // out. An answer outside 2xx counts both as completed and as failed.
                if (c.sentAt >= measureFrom && now < end) {
                    ++figures.completed;
                    latencies.push_back(std::chrono::duration<double>(now - c.sentAt).count());
                    if (status < 200 || status >= 300) {
                        ++figures.failed;
                    }
                }
                c.in.erase(0, length);
                c.waiting = false;
                if (closed) {
                    open(i);
                } else {
                    ready(i);
                }
            } else if (closed) {
                lost(i);
            }
        }
    }
    for (Connection& c : pool) {
        if (c.waiting) {
            ++figures.unanswered;
        }
        close(c.fd);
    }
    // Requests that came due but never got a connection are unanswered too.
    figures.unanswered += pending.size() - pendingFirst;
    close(epoll);
    // A fixed set may finish early, so its rate is taken over the time it really ran.
    figures.seconds = maxRequests > 0 ? std::chrono::duration<double>(Clock::now() - start).count() : seconds;
    return figures;
}

}  // namespace

LoadFigures RunLoad(int port, int connections, double warmup, double seconds,
                    const std::function<std::string(uint64_t)>& request, uint64_t maxRequests, double rate) {
    if (maxRequests > 0) {
        warmup = 0;
    }
    // Several threads, each with its share of the connections, so the client is not what limits.
    const int threads = std::min(connections, 4);
    std::vector<LoadFigures> shares(static_cast<size_t>(threads));
    std::vector<std::vector<double>> latencies(static_cast<size_t>(threads));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // Ten connections on four threads are split 3, 3, 2, 2.
        int share = connections / threads + (t < connections % threads ? 1 : 0);
        // `t` is captured by value because the loop goes on changing it. Each worker writes only
        // to its own slots, which already exist, so no lock is needed.
        workers.emplace_back([&, t, share] {
            shares[size_t(t)] = RunShare(port, share, warmup, seconds, request, maxRequests, rate / threads,
                                         uint64_t(t), uint64_t(threads), latencies[size_t(t)]);
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    LoadFigures figures;
    std::vector<double> all;
    for (int t = 0; t < threads; ++t) {
        figures.completed += shares[size_t(t)].completed;
        figures.failed += shares[size_t(t)].failed;
        figures.unanswered += shares[size_t(t)].unanswered;
        // The threads run side by side, so the longest window is used and not the sum.
        figures.seconds = std::max(figures.seconds, shares[size_t(t)].seconds);
        all.insert(all.end(), latencies[size_t(t)].begin(), latencies[size_t(t)].end());
    }
    std::sort(all.begin(), all.end());
    if (!all.empty()) {
        figures.p50 = all[all.size() / 2];
        // With 200 latencies this is index 198, the second largest.
        figures.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
        figures.max = all.back();
    }
    return figures;
}

int RunLoadOnce(int port, const std::string& request, std::string& body) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval timeout{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int status = 0;
    std::string in;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
        char buffer[65536];
        size_t length = 0;
        ssize_t n = 0;
        // Completeness is tested before each recv, so a whole answer never leads to another
        // blocking read. If the body never completes, `body` is left unchanged.
        while ((length = AnswerLength(in, status)) == 0 && (n = recv(fd, buffer, sizeof buffer, 0)) > 0) {
            in.append(buffer, size_t(n));
        }
        if (length > 0) {
            body = in.substr(in.find("\r\n\r\n") + 4, length - in.find("\r\n\r\n") - 4);
        }
    }
    close(fd);
    return status;
}
