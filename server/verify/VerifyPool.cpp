/*
 * Runs replay checks in child processes and hands each result to a callback. Submit puts a job in
 * a queue guarded by mutex_; each pool thread runs Serve, which takes one job at a time and sends
 * its code as a line to the child of its own Worker. The line that comes back goes through
 * ParseWorkerAnswer. On destruction the threads finish the job in hand, then answer the jobs left
 * in the queue.
 */
#include "server/verify/VerifyPool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "server/json/Json.h"

namespace server {

VerifyOutcome ParseWorkerAnswer(std::string_view line) {
    VerifyOutcome outcome;
    std::string reason;
    auto answer = ParseJson(line, reason, JsonLimits{64 * 1024, 4, 64 * 1024});
    const JsonValue* valid = answer ? answer->Find("valid") : nullptr;
    // The outcome starts out as Failed, so returning without setting `kind` claims nothing about
    // the replay.
    if (!valid || valid->type != JsonValue::Type::Bool) {
        outcome.reason = "verification failed";
        return outcome;
    }
    if (!valid->boolValue) {
        const JsonValue* why = answer->Find("reason");
        outcome.kind = VerifyOutcome::Kind::Invalid;
        outcome.reason = why && why->type == JsonValue::Type::String ? why->stringValue : "invalid replay";
        return outcome;
    }
    auto number = [&](const char* name, int64_t& out) {
        const JsonValue* v = answer->Find(name);
        if (!v || v->type != JsonValue::Type::Int || v->aboveInt64) {
            return false;
        }
        out = v->intValue;
        return true;
    };
    const JsonValue* seed = answer->Find("seed");
    const JsonValue* hash = answer->Find("hash");
    const JsonValue* code = answer->Find("code");
    const JsonValue* scores = answer->Find("scores");
    int64_t score = 0, coins = 0, ticks = 0;
    // The seed may use the whole unsigned 64-bit range, so unlike the other numbers it passes with
    // `aboveInt64` set; a negative one is refused.
    if (!seed || seed->type != JsonValue::Type::Int || (seed->intValue < 0 && !seed->aboveInt64) ||
        !number("score", score) || !number("coins", coins) || !number("ticks", ticks) || !hash ||
        hash->type != JsonValue::Type::String || !code || code->type != JsonValue::Type::String || !scores ||
        scores->type != JsonValue::Type::Array) {
        outcome.reason = "verification failed";
        return outcome;
    }
    for (const JsonValue& item : scores->items) {
        if (item.type != JsonValue::Type::Int || item.aboveInt64) {
            outcome.reason = "verification failed";
            return outcome;
        }
        outcome.scores.push_back(int(item.intValue));
    }
    // Set only after every field has passed its check, so no early return can yield a Valid
    // outcome with fields missing.
    outcome.kind = VerifyOutcome::Kind::Valid;
    outcome.seed = seed->uintValue;
    outcome.score = int(score);
    outcome.coins = int(coins);
    outcome.ticks = uint32_t(ticks);
    outcome.hash = hash->stringValue;
    outcome.code = code->stringValue;
    return outcome;
}

// One child process and the pipes to it.
class VerifyPool::Worker {
public:
    // Keeps a reference to the command, which must outlive the worker. No process starts until the
    // first Ask.
    explicit Worker(const std::vector<std::string>& command) : command_(command) {}
    ~Worker() { Kill(); }

    // The answer line to `code`, or false when the child did not answer in time or died.
    bool Ask(const std::string& code, std::chrono::milliseconds timeout, std::string& answer) {
        // `pid_` is -1 before the first use and after Kill, so a child is started on demand here
        // and then kept for later jobs.
        if (pid_ <= 0 && !Spawn()) {
            return false;
        }
        std::string line = code + '\n';
        if (!WriteAll(line)) {
            Kill();
            return false;
        }
        // Fixed once, so a child that trickles out bytes without a newline cannot extend it: with
        // a timeout of 10000 ms and 4000 ms gone, the next poll waits at most 6000 ms.
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            size_t newline = pending_.find('\n');
            if (newline != std::string::npos) {
                answer = pending_.substr(0, newline);
                pending_.erase(0, newline + 1);
                return true;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            // No newline has been found at this point, so the size limit stops a child that sends
            // over 1 MiB without ending its line.
            if (left.count() <= 0 || pending_.size() > 1024 * 1024) {
                Kill();
                return false;
            }
            pollfd p{fromChild_, POLLIN, 0};
            int ready = poll(&p, 1, int(left.count()));
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready <= 0) {
                continue;  // the deadline check above ends it
            }
            char buffer[4096];
            ssize_t n = read(fromChild_, buffer, sizeof buffer);
            if (n <= 0) {
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                Kill();
                return false;
            }
            pending_.append(buffer, size_t(n));
        }
    }

    // Returns the worker to its unstarted state, and may be called when no child is running.
    // Clearing `pending_` keeps a dead child's partial line out of the next child's answer.
    void Kill() {
        if (pid_ > 0) {
            // The negative pid signals the whole process group; the second call reaches the child
            // itself even if the group was never set up.
            kill(-pid_, SIGKILL);
            kill(pid_, SIGKILL);
            // Waiting reaps the child, which would otherwise stay behind as a zombie.
            while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
            }
            pid_ = -1;
        }
        if (toChild_ >= 0)
            close(toChild_);
        if (fromChild_ >= 0)
            close(fromChild_);
        toChild_ = fromChild_ = -1;
        pending_.clear();
    }

private:
    bool Spawn() {
        int in[2], out[2];
        // Close-on-exec keeps these ends out of programs started by other pool threads at the same
        // moment. A copy held there would keep the pipe open and hide its end of file.
        if (pipe2(in, O_CLOEXEC) != 0) {
            return false;
        }
        if (pipe2(out, O_CLOEXEC) != 0) {
            close(in[0]);
            close(in[1]);
            return false;
        }
        // Built before the fork: in the child of a multithreaded process, allocating memory could
        // wait for ever on a lock that another thread held.
        std::vector<char*> argv;
        for (const std::string& arg : command_) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            // Its own process group, so that a kill reaches whatever it started too.
            setpgid(0, 0);
            // The descriptors made by dup2 do not inherit close-on-exec, so standard input and
            // output stay open across execv.
            dup2(in[0], 0);
            dup2(out[1], 1);
            // The server's sockets and database stay with the server.
            syscall(SYS_close_range, 3U, ~0U, 0U);
            execv(argv[0], argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and stream buffers
            // copied from the server.
            _exit(127);
        }
        if (pid > 0) {
            setpgid(pid, pid);  // also here: a kill may come before the child has run
        }
        // The parent must drop the child's ends. With `out[1]` still open here, a read would not
        // see end of file when the child exits.
        close(in[0]);
        close(out[1]);
        if (pid < 0) {
            close(in[1]);
            close(out[0]);
            return false;
        }
        pid_ = pid;
        toChild_ = in[1];
        fromChild_ = out[0];
        return true;
    }

    bool WriteAll(const std::string& data) {
        size_t written = 0;
        while (written < data.size()) {
            ssize_t n = write(toChild_, data.data() + written, data.size() - written);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            written += size_t(n);
        }
        return true;
    }

    const std::vector<std::string>& command_;
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string pending_;
};

VerifyPool::VerifyPool(VerifyPoolSettings settings) : settings_(std::move(settings)) {
    // A worker that died leaves a broken pipe: that write must fail, not end the server.
    signal(SIGPIPE, SIG_IGN);
    // `threads_` is declared last in the class, so all that Serve uses is built before the first
    // thread starts. A setting of zero or less still gives one thread.
    for (int i = 0; i < std::max(1, settings_.workers); ++i) {
        threads_.emplace_back([this, i] { Serve(i); });
    }
}

VerifyPool::~VerifyPool() {
    {
        // Changed under the lock: a thread that had just found nothing to do could otherwise miss
        // the notification and sleep on, and the join would hang.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) {
        thread.join();
    }
}

bool VerifyPool::Submit(std::string code, Done done) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || queue_.size() >= settings_.queueCapacity) {
            return false;
        }
        queue_.push_back({std::move(code), std::move(done)});
    }
    wake_.notify_one();
    return true;
}

size_t VerifyPool::QueueDepth() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

uint64_t VerifyPool::Restarts() const {
    return restarts_.load();
}

void VerifyPool::Serve(int) {
    Worker worker(settings_.command);
    while (true) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) {
                break;
            }
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        VerifyOutcome outcome;
        outcome.reason = "verification failed";
        // Ask has already killed the child when it returns false, so the second attempt gets a new
        // process. A line that arrives but does not parse is not retried; it ends the loop as
        // Failed.
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto start = std::chrono::steady_clock::now();
            std::string answer;
            if (worker.Ask(job.code, settings_.jobTimeout, answer)) {
                outcome = ParseWorkerAnswer(answer);
                outcome.verifySeconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                break;
            }
            restarts_.fetch_add(1);
            std::cerr << "blockhop-server: a verify worker hung or died; starting another\n";
        }
        // Called without the lock, so `done` may itself call Submit or QueueDepth.
        job.done(std::move(outcome));
    }
    // Jobs still queued at shutdown get no answer from a worker.
    std::deque<Job> left;
    {
        std::lock_guard lock(mutex_);
        // The swap takes the whole queue at once, so when several threads stop together each job
        // is answered by just one of them. Submit refuses once `stopping_` is set, so no job is
        // added afterwards.
        left.swap(queue_);
    }
    for (Job& job : left) {
        VerifyOutcome outcome;
        outcome.reason = "server shutting down";
        job.done(std::move(outcome));
    }
}

}  // namespace server
