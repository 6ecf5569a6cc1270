#pragma once

#include <memory>
#include <string>
#include <vector>

#include "server/store/RedisStorage.h"

struct redisContext;
struct redisReply;

namespace server {

/// One connection to Redis for one thread, opened on first use and again after any failure, so a
/// Redis that went away is found again by the next call.
class RedisLink {
public:
    struct ReplyDeleter {
        void operator()(redisReply* reply) const;
    };
    using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

    /// `timeoutMs`: the longest a command may wait for its answer (longer than any BLOCK it sends).
    RedisLink(RedisAddress address, int timeoutMs);
    ~RedisLink();
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    /// Runs one command; throws StorageError when Redis cannot be reached, does not answer in time or
    /// answers with an error.
    Reply Command(const std::vector<std::string>& args);

private:
    RedisAddress address_;
    int timeoutMs_;
    redisContext* context_ = nullptr;
};

/// The text of a string or status reply, empty for anything else.
std::string ReplyText(const redisReply* reply);
/// Element `i` of an array reply, or nullptr.
const redisReply* ReplyElement(const redisReply* reply, size_t i);
/// The field/value pairs of a flat array reply, e.g. a stream entry's fields.
std::vector<std::pair<std::string, std::string>> ReplyPairs(const redisReply* reply);

}  // namespace server
