#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "server/json/Json.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/RedisProcess.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/UniqueTempFolder.h"

namespace {

std::string Member(const HttpReply& reply, const char* name) {
    std::string reason;
    auto value = server::ParseJson(reply.body, reason);
    const server::JsonValue* member = value ? value->Find(name) : nullptr;
    return member && member->type == server::JsonValue::Type::String ? member->stringValue : std::string();
}

// A real redis-server in a folder of its own and blockhop-server processes sharing it.
struct RedisServers : ::testing::Test {
    std::filesystem::path folder = UniqueTempFolder("redis_servers_");
    std::unique_ptr<RedisProcess> redis;
    std::vector<std::unique_ptr<ServerProcess>> servers;

    void SetUp() override { StartRedis(0); }
    void TearDown() override {
        servers.clear();
        redis.reset();
        std::filesystem::remove_all(folder);
    }
    void StartRedis(int port) {
        std::filesystem::create_directories(folder / "redis");
        redis = std::make_unique<RedisProcess>((folder / "redis").string(), port);
        ASSERT_NE(redis->Port(), 0) << "redis-server did not start";
    }
    int StartServer(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"--redis", redis->Url()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::string name = "server" + std::to_string(servers.size());
        servers.push_back(std::make_unique<ServerProcess>((folder / name).string(), args));
        EXPECT_NE(servers.back()->Port(), 0) << servers.back()->Errors();
        return servers.back()->Port();
    }
    struct Account {
        std::string player, secret;
    };
    static Account SignUp(int port, const std::string& name) {
        HttpReply created = HttpCall(port, "POST", "/v1/players", "{\"name\":\"" + name + "\"}");
        EXPECT_EQ(created.status, 201) << created.body;
        return {Member(created, "player"), Member(created, "secret")};
    }
    static HttpReply SignIn(int port, const Account& account) {
        return HttpCall(port, "POST", "/v1/sessions",
                        "{\"player\":\"" + account.player + "\",\"secret\":\"" + account.secret + "\"}");
    }
};

}  // namespace

TEST(RedisServer, RefusesToStartWithoutARedisToReach) {
    std::filesystem::path folder = UniqueTempFolder("redis_absent_");
    std::string nobody = std::to_string(FreeLoopbackPort());
    struct Case {
        std::string url;
        int exitStatus;
        std::string message;
    };
    const Case cases[] = {
        {"redis://127.0.0.1:" + nobody, 1, "cannot reach Redis at 127.0.0.1:" + nobody},
        {"http://127.0.0.1:" + nobody, 2, "--redis takes redis://HOST:PORT[/DB]"},
        {"redis://127.0.0.1:99999", 2, "bad port in --redis"},
        {"redis://127.0.0.1:" + nobody + "/x", 2, "bad database number in --redis"},
    };
    for (const Case& c : cases) {
        ServerProcess server((folder / "data").string(), {"--redis", c.url});
        EXPECT_EQ(server.Port(), 0) << c.url;
        // It exits by itself with its status; one stopped by the harness would report the signal.
        EXPECT_EQ(server.Stop(), c.exitStatus) << c.url;
        EXPECT_NE(server.Errors().find(c.message), std::string::npos) << server.Errors();
        std::filesystem::remove(folder / "data.stderr");
    }
    std::filesystem::remove_all(folder);
}

TEST_F(RedisServers, TwoServersShareThePlayersTheSessionsAndTheRateLimits) {
    int a = StartServer({"--rate-address", "2"});  // a burst of 6 for the address, across both
    int b = StartServer({"--rate-address", "2"});
    Account ann = SignUp(a, "Ann");
    HttpReply session = SignIn(b, ann);
    ASSERT_EQ(session.status, 200) << session.body;
    std::string token = Member(session, "token");
    HttpReply renamed = HttpCall(a, "PATCH", "/v1/players/" + ann.player, "{\"name\":\"Annie\"}",
                                 {"Authorization: Bearer " + token});
    EXPECT_EQ(renamed.status, 200) << renamed.body;
    EXPECT_EQ(SignIn(a, {ann.player, "not her secret at all, not even close to it"}).status, 401);

    // Two requests went through each server. Buckets of each process's own would let four more
    // through each; the shared one has two left for both.
    int limited = 0;
    for (int i = 0; i < 10; ++i) {
        limited += HttpCall(i % 2 ? a : b, "GET", "/v1/daily").status == 429;
    }
    EXPECT_GE(limited, 5);
}

TEST_F(RedisServers, ARedisKilledAndRestartedFromItsFilesLosesNothingItAcknowledged) {
    int a = StartServer();
    int b = StartServer();
    std::vector<Account> accounts;
    for (int i = 0; i < 5; ++i) {
        accounts.push_back(SignUp(i % 2 ? a : b, "p" + std::to_string(i)));
    }
    int port = redis->Port();
    redis->Kill();
    // Meanwhile each server answers at once that the store is away, and when to come back.
    for (int server : {a, b}) {
        HttpReply away = SignIn(server, accounts[0]);
        EXPECT_EQ(away.status, 503) << away.body;
        EXPECT_GE(std::atoi(away.Header("retry-after").c_str()), 1);
    }
    StartRedis(port);
    // Both servers find it again by themselves, with every player that was acknowledged.
    for (size_t i = 0; i < accounts.size(); ++i) {
        HttpReply back = SignIn(i % 2 ? b : a, accounts[i]);
        EXPECT_EQ(back.status, 200) << back.body;
    }
}
