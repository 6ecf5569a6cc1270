#include "tests/server/RedisServers.h"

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
    const auto began = std::chrono::steady_clock::now();
    Account ann = SignUp(a, "Ann");
    HttpReply session = SignIn(b, ann);
    ASSERT_EQ(session.status, 200) << session.body;
    std::string token = Member(session, "token");
    HttpReply renamed = HttpCall(a, "PATCH", "/v1/players/" + ann.player, "{\"name\":\"Annie\"}",
                                 {"Authorization: Bearer " + token});
    EXPECT_EQ(renamed.status, 200) << renamed.body;
    EXPECT_EQ(SignIn(a, {ann.player, "not her secret at all, not even close to it"}).status, 401);

    // Two requests went through each server. Buckets of each process's own would let four more
    // through each; the shared one has two left for both, and what it gained back meanwhile (two a
    // second: a busy machine may take seconds over these calls).
    int limited = 0;
    for (int i = 0; i < 10; ++i) {
        limited += HttpCall(i % 2 ? a : b, "GET", "/v1/daily").status == 429;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_LE(14 - limited, 6 + 2 * seconds) << limited << " of 10 limited in " << seconds << " s";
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

TEST_F(RedisServers, AServerKilledMidRequestLeavesTheRetryToTheOtherAndNothingDoubled) {
    std::vector<MadeReplay> runs = MakeReplays(80, 9000);
    ASSERT_EQ(runs.size(), 80u);
    int a = StartServer({"--verifiers", "2", "--rate-player", "0"});
    int b = StartServer({"--verifiers", "2", "--rate-player", "0"});
    Sent sent = SendAll(runs, {a, b}, 20, [&] { servers[0]->Kill(); });
    EXPECT_GT(sent.statuses[0], 0);  // some requests were cut off by the kill
    int c = StartServer({"--verifiers", "1"});
    ExpectBoards(runs, sent, {b, c});
}

TEST_F(RedisServers, ARedisKilledUnderLoadAndRestartedKeepsEveryAcknowledgedRun) {
    std::vector<MadeReplay> runs = MakeReplays(60, 11000);
    ASSERT_EQ(runs.size(), 60u);
    int a = StartServer({"--verifiers", "2", "--rate-player", "0"});
    int b = StartServer({"--verifiers", "2", "--rate-player", "0"});
    int port = redis->Port();
    Sent sent = SendAll(runs, {a, b}, 15, [&] {
        redis->Kill();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        StartRedis(port);
    });
    EXPECT_GT(sent.statuses[503], 0);  // the servers said when to come back while it was away
    EXPECT_EQ(sent.statuses[0], 0);    // and never left a client hanging
    ExpectBoards(runs, sent, {a, b});
}
