/*
 * Sends verification jobs to a Redis stream and matches the verdicts that come back with the
 * callers waiting for them. Submit records the callback under a job number and queues the job; one
 * listening thread pops verdicts from this server's list, finds the callback by number and passes
 * both to a small group of answering threads, which run it. The listener also ends waits that
 * passed their deadline. The waiting jobs, the idle Redis links and the finished answers each have
 * their own mutex, and no two of these are held together.
 */
#include "server/queue/QueueRunVerifier.h"

#include <hiredis/hiredis.h>

#include <iostream>

#include "server/queue/RedisLink.h"
#include "server/queue/VerifyStream.h"

namespace server {

namespace {

// Threads that finish requests once their verdicts are in (each reads the sender's ranks).
constexpr int kAnswerThreads = 4;

// KEYS: stream. ARGV: capacity, then the job's fields' values. Nil when the stream is full.
constexpr const char* kQueueScript = R"lua(
if redis.call('XLEN', KEYS[1]) >= tonumber(ARGV[1]) then return false end
return redis.call('XADD', KEYS[1], '*', 'job', ARGV[2], 'reply', ARGV[3], 'player', ARGV[4], 'now', ARGV[5],
                  'code', ARGV[6])
)lua";

}  // namespace

QueueRunVerifier::QueueRunVerifier(QueueRunVerifierSettings settings)
    : settings_(std::move(settings)), verdictList_(VerdictListKey(settings_.server)) {
    // The threads use the other members at once, so they start in the constructor's body, when all
    // of those are initialized.
    threads_.emplace_back([this] { Listen(); });
    for (int i = 0; i < kAnswerThreads; ++i) {
        threads_.emplace_back([this] { Answer(); });
    }
}

// Joins every thread before touching the maps, which is why the loops below need no locks.
QueueRunVerifier::~QueueRunVerifier() {
    stopping_ = true;
    answersWake_.notify_all();
    for (auto& thread : threads_) {
        thread.join();
    }
    // Requests still waiting get an answer from nobody else.
    for (auto& [job, waiting] : waiting_) {
        RunVerdict verdict;
        verdict.outcome.reason = "server shutting down";
        waiting.done(std::move(verdict));
    }
    // The listener may hand over an answer after the answering threads have left; such answers are
    // delivered here.
    for (auto& [done, verdict] : answers_) {
        done(std::move(verdict));
    }
}

bool QueueRunVerifier::Submit(RunJob job, Done done) {
    uint64_t number = nextJob_.fetch_add(1);
    {
        std::lock_guard lock(mutex_);
        // Recorded before the job is queued, because the verdict may arrive before Submit goes on.
        waiting_[number] = {std::move(done), std::chrono::steady_clock::now() + settings_.wait};
    }
    std::unique_ptr<RedisLink> link;
    {
        // Each call takes a link for itself and returns it afterwards, so the pool grows to the
        // number of calls that ran at the same time.
        std::lock_guard lock(linksMutex_);
        if (!links_.empty()) {
            link = std::move(links_.back());
            links_.pop_back();
        }
    }
    if (!link) {
        link = std::make_unique<RedisLink>(settings_.address, 3000);
    }
    bool queued = false;
    try {
        // Redis runs a script as one step, so no other server can add a job between the length
        // check and the XADD.
        auto reply = link->Command({"EVAL", kQueueScript, "1", kVerifyStream,
                                    std::to_string(settings_.capacity), std::to_string(number), verdictList_,
                                    IdText(job.player), std::to_string(job.now), job.code});
        queued = reply->type != REDIS_REPLY_NIL;
    } catch (const StorageError&) {
        std::lock_guard lock(mutex_);
        waiting_.erase(number);
        throw;
    }
    {
        std::lock_guard lock(linksMutex_);
        links_.push_back(std::move(link));
    }
    if (!queued) {
        std::lock_guard lock(mutex_);
        waiting_.erase(number);
    }
    return queued;
}

// Counts this server's requests without a verdict, not the length of the shared stream.
size_t QueueRunVerifier::QueueDepth() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

int QueueRunVerifier::Workers() const {
    return settings_.localPool ? settings_.localPool->Workers() : 0;
}

uint64_t QueueRunVerifier::Restarts() const {
    return settings_.localPool ? settings_.localPool->Restarts() : 0;
}

// Keeps callbacks off the listening thread, where a slow one would hold up all other verdicts and
// deadlines.
void QueueRunVerifier::Hand(Done done, RunVerdict verdict) {
    {
        std::lock_guard lock(answersMutex_);
        answers_.emplace_back(std::move(done), std::move(verdict));
    }
    answersWake_.notify_one();
}

void QueueRunVerifier::Listen() {
    RedisLink link(settings_.address, 3000);
    bool away = false;
    while (!stopping_) {
        try {
            // The short timeout lets the loop look at stopping_ and the deadlines even when no
            // verdict comes.
            auto reply = link.Command({"BLPOP", verdictList_, "0.2"});
            // BLPOP answers with the list's name and then the value, so the verdict is element 1.
            std::string line = ReplyText(ReplyElement(reply.get(), 1));
            if (away) {
                std::cerr << "blockhop-server: verdicts: Redis answers again\n";
                away = false;
            }
            if (auto parsed = line.empty() ? std::nullopt : ParseVerdictText(line)) {
                std::unique_lock lock(mutex_);
                auto it = waiting_.find(parsed->first);
                if (it != waiting_.end()) {
                    Done done = std::move(it->second.done);
                    waiting_.erase(it);
                    lock.unlock();
                    Hand(std::move(done), std::move(parsed->second));
                }
            } else if (!line.empty()) {
                std::cerr << "blockhop-server: verdicts: a line that is not a verdict\n";
            }
        } catch (const StorageError& e) {
            // Logged once per outage, not on each retry.
            if (!away) {
                std::cerr << "blockhop-server: verdicts: " << e.what() << "; trying again\n";
                away = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // Requests that waited their longest are answered now; a verdict after this finds no one.
        auto now = std::chrono::steady_clock::now();
        // Collected under the lock but handed over after it is released.
        std::vector<Done> late;
        {
            std::lock_guard lock(mutex_);
            for (auto it = waiting_.begin(); it != waiting_.end();) {
                if (it->second.deadline <= now) {
                    late.push_back(std::move(it->second.done));
                    it = waiting_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (Done& done : late) {
            RunVerdict verdict;
            verdict.outcome.reason = "verification took too long";
            Hand(std::move(done), std::move(verdict));
        }
    }
}

// Leaves only when the queue is empty, so answers already queued at shutdown are still delivered.
// The callback runs without the lock, so the other threads can take answers meanwhile.
void QueueRunVerifier::Answer() {
    while (true) {
        std::pair<Done, RunVerdict> answer;
        {
            std::unique_lock lock(answersMutex_);
            answersWake_.wait(lock, [&] { return stopping_ || !answers_.empty(); });
            if (answers_.empty()) {
                return;
            }
            answer = std::move(answers_.front());
            answers_.pop_front();
        }
        answer.first(std::move(answer.second));
    }
}

}  // namespace server
