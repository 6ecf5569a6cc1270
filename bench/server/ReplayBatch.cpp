/*
 * Makes batches of replay codes for the server benchmarks and signs up the players that submit
 * them. Each maker also stores its batch's mean ticks in one shared variable, so the mean has to
 * be read before the next batch is made. The sign-up posts two requests per player and takes the
 * strings it needs out of the JSON replies.
 */
#include "bench/server/ReplayBatch.h"

#include <cstdlib>

#include "bench/server/LoadClient.h"
#include "tests/support/ReplayMaker.h"

namespace {
double meanTicks = 0;

// Finds a string value by searching for its quoted key, with no JSON parsing; empty when the key
// is missing.
std::string Field(const std::string& body, const std::string& name) {
    size_t at = body.find("\"" + name + "\":\"");
    if (at == std::string::npos) {
        return {};
    }
    // Skips the name and the four characters around it: for `token`, 5 + 4 = 9.
    at += name.size() + 4;
    return body.substr(at, body.find('"', at) - at);
}

std::string Post(const std::string& path, const std::string& body) {
    return "POST " + path +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}
}  // namespace

std::vector<std::string> MakeReplayBatch(int count) {
    std::vector<std::string> codes;
    double ticks = 0;
    for (const MadeReplay& made : MakeReplays(count, 1000)) {
        codes.push_back(made.code);
        ticks += made.ticks;
    }
    meanTicks = codes.empty() ? 0 : ticks / double(codes.size());
    return codes;
}

std::vector<std::string> MakeLongReplayBatch(int count) {
    // The final 0 keeps a value already set in the environment.
    setenv("BLOCKHOP_SOURCE_DIR", BLOCKHOP_SOURCE_ROOT, 0);
    std::vector<std::string> codes;
    double ticks = 0;
    for (const MadeReplay& made : CorpusPrefixReplays(count, 10)) {
        codes.push_back(made.code);
        ticks += made.ticks;
    }
    meanTicks = codes.empty() ? 0 : ticks / double(codes.size());
    return codes;
}

double ReplayBatchMeanTicks() {
    return meanTicks;
}

std::vector<std::string> SignUpMany(int port, int count) {
    std::vector<std::string> tokens;
    for (int i = 0; i < count; ++i) {
        std::string body;
        RunLoadOnce(port, Post("/v1/players", "{\"name\":\"bench" + std::to_string(i) + "\"}"), body);
        // The session request needs both values, so they are copied out before `body` is passed on
        // for the second reply.
        std::string player = Field(body, "player"), secret = Field(body, "secret");
        RunLoadOnce(port,
                    Post("/v1/sessions", "{\"player\":\"" + player + "\",\"secret\":\"" + secret + "\"}"),
                    body);
        tokens.push_back(Field(body, "token"));
    }
    return tokens;
}
