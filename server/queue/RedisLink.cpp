/*
 * Sends commands to Redis over a single hiredis connection and picks values out of the replies.
 * Command connects when it holds no connection, sends, then returns the reply or throws
 * StorageError; a broken connection is freed so that the next call starts afresh. The reply
 * helpers accept null and replies of another type, so lookups into nested arrays can be chained
 * without a check at each level.
 */
#include "server/queue/RedisLink.h"

#include <hiredis/hiredis.h>

#include "server/store/Storage.h"

namespace server {

void RedisLink::ReplyDeleter::operator()(redisReply* reply) const {
    freeReplyObject(reply);
}

RedisLink::RedisLink(RedisAddress address, int timeoutMs)
    : address_(std::move(address)), timeoutMs_(timeoutMs) {}

RedisLink::~RedisLink() {
    redisFree(context_);
}

RedisLink::Reply RedisLink::Command(const std::vector<std::string>& args) {
    std::string where = address_.host + ":" + std::to_string(address_.port);
    if (!context_) {
        timeval connectTimeout{1, 0};
        context_ = redisConnectWithTimeout(address_.host.c_str(), address_.port, connectTimeout);
        if (!context_ || context_->err) {
            // The text is copied first because errstr lives inside the context freed on the next
            // line.
            std::string what = context_ ? context_->errstr : "out of memory";
            redisFree(context_);
            context_ = nullptr;
            throw StorageError("queue: cannot reach Redis at " + where + ": " + what);
        }
        // Splits milliseconds into seconds and microseconds: 3500 becomes 3 s and 500000 µs.
        timeval commandTimeout{timeoutMs_ / 1000, (timeoutMs_ % 1000) * 1000};
        redisSetTimeout(context_, commandTimeout);
        redisEnableKeepAlive(context_);
        if (address_.database) {
            // The nested call finds context_ already set, so it skips connecting and goes straight
            // to sending.
            Command({"SELECT", std::to_string(address_.database)});
        }
    }
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const std::string& arg : args) {
        argv.push_back(arg.data());
        lengths.push_back(arg.size());
    }
    Reply reply(
        static_cast<redisReply*>(redisCommandArgv(context_, int(argv.size()), argv.data(), lengths.data())));
    if (!reply || context_->err) {
        // Broken or silent: drop it, the next call opens another.
        std::string what = context_->errstr;
        redisFree(context_);
        context_ = nullptr;
        throw StorageError("queue: Redis at " + where + ": " + what);
    }
    // An error reply is still a complete answer, so the connection stays open for the next call.
    if (reply->type == REDIS_REPLY_ERROR) {
        throw StorageError("queue: Redis: " + std::string(reply->str, reply->len));
    }
    return reply;
}

std::string ReplyText(const redisReply* reply) {
    return reply && (reply->type == REDIS_REPLY_STRING || reply->type == REDIS_REPLY_STATUS)
               ? std::string(reply->str, reply->len)
               : std::string();
}

const redisReply* ReplyElement(const redisReply* reply, size_t i) {
    return reply && reply->type == REDIS_REPLY_ARRAY && i < reply->elements ? reply->element[i] : nullptr;
}

std::vector<std::pair<std::string, std::string>> ReplyPairs(const redisReply* reply) {
    std::vector<std::pair<std::string, std::string>> pairs;
    // Comparing i + 1 with the size avoids underflow on an empty array and ignores a last field
    // that has no value.
    for (size_t i = 0; reply && reply->type == REDIS_REPLY_ARRAY && i + 1 < reply->elements; i += 2) {
        pairs.emplace_back(ReplyText(reply->element[i]), ReplyText(reply->element[i + 1]));
    }
    return pairs;
}

}  // namespace server
