#include "server/queue/StreamVerifier.h"

#include <hiredis/hiredis.h>

#include <future>
#include <iostream>
#include <optional>

#include "server/api/RunCommit.h"
#include "server/queue/RedisLink.h"
#include "server/queue/VerifyStream.h"

namespace server {

namespace {

// How long a server's verdict list outlives its last verdict: a server gone for good leaves nothing.
constexpr const char* kVerdictListMillis = "60000";
// A read waits this long for a new job before looking for abandoned ones and for a stop.
constexpr int kBlockMillis = 500;
// A job taken this many times and never finished takes down or hangs whoever takes it: the next to
// claim it fails it unverified instead of losing a verifier to it again.
constexpr long long kMaxDeliveries = 3;

// KEYS: stream, verdict list. ARGV: group, entry id, verdict line, list lifetime in ms. Redis does not
// undo a script that fails half way, so the verdict goes first: a job is acknowledged only after it.
constexpr const char* kFinishScript = R"lua(
redis.call('RPUSH', KEYS[2], ARGV[3])
redis.call('PEXPIRE', KEYS[2], ARGV[4])
redis.call('XACK', KEYS[1], ARGV[1], ARGV[2])
redis.call('XDEL', KEYS[1], ARGV[2])
return 1
)lua";

// Forgets the consumers (threads of verifiers gone) that hold no job and have not read for ARGV[2] ms.
// A live one idle as long may go too (Redis 7.0 does not count a blocking read that finds nothing): it
// holds nothing, and comes back with the next job it reads.
// KEYS: stream. ARGV: group, idle ms. Atomic, so no job is taken between the look and the removal.
constexpr const char* kForgetScript = R"lua(
local removed = 0
for _, consumer in ipairs(redis.call('XINFO', 'CONSUMERS', KEYS[1], ARGV[1])) do
  local info = {}
  for i = 1, #consumer, 2 do info[consumer[i]] = consumer[i + 1] end
  if info['pending'] == 0 and info['idle'] > tonumber(ARGV[2]) then
    redis.call('XGROUP', 'DELCONSUMER', KEYS[1], ARGV[1], info['name'])
    removed = removed + 1
  end
end
return removed
)lua";

struct Entry {
    std::string id;
    std::vector<std::pair<std::string, std::string>> fields;

    std::string Field(std::string_view name) const {
        for (const auto& [key, value] : fields) {
            if (key == name) {
                return value;
            }
        }
        return {};
    }
};

// The first entry of a list of [id, [field, value, ...]] (deleted entries are nil and skipped).
std::optional<Entry> FirstEntry(const redisReply* entries) {
    for (size_t i = 0; entries && entries->type == REDIS_REPLY_ARRAY && i < entries->elements; ++i) {
        const redisReply* entry = entries->element[i];
        const redisReply* fields = ReplyElement(entry, 1);
        if (fields && fields->type == REDIS_REPLY_ARRAY) {
            return Entry{ReplyText(ReplyElement(entry, 0)), ReplyPairs(fields)};
        }
    }
    return std::nullopt;
}

// How many times the pending entry `id` was handed to a consumer (its first read included).
long long Deliveries(RedisLink& link, const std::string& id) {
    auto pending = link.Command({"XPENDING", kVerifyStream, kVerifyGroup, id, id, "1"});
    const redisReply* count = ReplyElement(ReplyElement(pending.get(), 0), 3);
    return count && count->type == REDIS_REPLY_INTEGER ? count->integer : 0;
}

void EnsureGroup(RedisLink& link) {
    try {
        // From the stream's start: jobs queued before any verifier ran are served too.
        link.Command({"XGROUP", "CREATE", kVerifyStream, kVerifyGroup, "0", "MKSTREAM"});
    } catch (const StorageError& e) {
        if (std::string(e.what()).find("BUSYGROUP") == std::string::npos) {
            throw;
        }
    }
}

}  // namespace

StreamVerifier::StreamVerifier(StreamVerifierSettings settings, VerifyPool& pool, Storage& storage)
    : settings_(std::move(settings)), pool_(pool), storage_(storage) {
    for (int i = 0; i < std::max(1, settings_.threads); ++i) {
        threads_.emplace_back([this, i] { Serve(i); });
    }
}

StreamVerifier::~StreamVerifier() {
    stopping_ = true;
    for (auto& thread : threads_) {
        thread.join();
    }
}

void StreamVerifier::Serve(int index) {
    RedisLink link(settings_.address, kBlockMillis + 3000);
    std::string consumer = settings_.consumer + "-" + std::to_string(index);
    std::string claimIdle = std::to_string(settings_.claimAfter.count());
    // A live thread's name is idle at most one blocking read between its jobs.
    std::string forgetIdle =
        std::to_string(std::max<int64_t>(settings_.claimAfter.count(), 4 * kBlockMillis));
    auto claimEvery = std::max(std::chrono::milliseconds(100), settings_.claimAfter / 4);
    auto nextClaim = std::chrono::steady_clock::now();
    bool groupReady = false;
    bool away = false;
    while (!stopping_) {
        try {
            if (!groupReady) {
                EnsureGroup(link);
                groupReady = true;
            }
            std::optional<Entry> entry;
            bool claimed = false;
            if (std::chrono::steady_clock::now() >= nextClaim) {
                nextClaim = std::chrono::steady_clock::now() + claimEvery;
                auto taken = link.Command(
                    {"XAUTOCLAIM", kVerifyStream, kVerifyGroup, consumer, claimIdle, "0-0", "COUNT", "1"});
                entry = FirstEntry(ReplyElement(taken.get(), 1));
                claimed = entry.has_value();
                if (index == 0) {
                    link.Command({"EVAL", kForgetScript, "1", kVerifyStream, kVerifyGroup, forgetIdle});
                }
                if (entry) {
                    std::cerr << "blockhop-server: verifier: took over a job left unfinished\n";
                }
            }
            if (!entry) {
                auto read =
                    link.Command({"XREADGROUP", "GROUP", kVerifyGroup, consumer, "COUNT", "1", "BLOCK",
                                  std::to_string(kBlockMillis), "STREAMS", kVerifyStream, ">"});
                entry = FirstEntry(ReplyElement(ReplyElement(read.get(), 0), 1));
            }
            if (away) {
                std::cerr << "blockhop-server: verifier: Redis answers again\n";
                away = false;
            }
            if (!entry) {
                continue;
            }
            RunJob job;
            job.code = entry->Field("code");
            job.player = ParseIdText(entry->Field("player")).value_or(0);
            job.now = std::atoll(entry->Field("now").c_str());
            std::string reply = entry->Field("reply");
            uint64_t number = std::strtoull(entry->Field("job").c_str(), nullptr, 10);
            // The verdict goes only to a server's verdict list: a job naming any other key is not one
            // of ours, and is dropped rather than failed on forever.
            if (job.code.empty() || !job.player || reply.rfind(VerdictListKey(""), 0) != 0 ||
                reply.size() == VerdictListKey("").size()) {
                link.Command({"XACK", kVerifyStream, kVerifyGroup, entry->id});
                link.Command({"XDEL", kVerifyStream, entry->id});
                continue;
            }
            RunVerdict verdict;
            verdict.outcome.reason = "verification failed";
            long long deliveries = claimed ? Deliveries(link, entry->id) : 1;
            if (deliveries > kMaxDeliveries) {
                std::cerr << "blockhop-server: verifier: a job taken " << deliveries - 1
                          << " times and never finished fails unverified\n";
            } else {
                std::promise<VerifyOutcome> answer;
                auto outcome = answer.get_future();
                if (!pool_.Submit(job.code, [&answer](VerifyOutcome o) { answer.set_value(std::move(o)); })) {
                    continue;  // left unacknowledged: claimed again later
                }
                verdict.outcome = outcome.get();
                if (verdict.outcome.kind == VerifyOutcome::Kind::Valid) {
                    verdict.committed = CommitRun(storage_, job, verdict.outcome);
                }
            }
            link.Command({"EVAL", kFinishScript, "2", kVerifyStream, reply, kVerifyGroup, entry->id,
                          VerdictText(number, verdict), kVerdictListMillis});
            finished_.fetch_add(1);
        } catch (const StorageError& e) {
            if (!away) {
                std::cerr << "blockhop-server: verifier: " << e.what() << "; trying again\n";
                away = true;
            }
            groupReady = false;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
}

}  // namespace server
