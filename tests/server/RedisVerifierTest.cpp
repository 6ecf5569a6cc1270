#include "tests/server/RedisServers.h"

namespace {

// Jobs in the stream (waiting or in a verifier's hands) and jobs taken but not acknowledged.
constexpr const char* kQueued = "return redis.call('XLEN', 'bh:verify')";
constexpr const char* kUnacknowledged = "return redis.call('XPENDING', 'bh:verify', 'verifiers')[1]";
// Runs stored: the sequence counts each new run once.
constexpr const char* kRunsStored = "return tonumber(redis.call('GET', 'bh:sequence') or '0')";

}  // namespace

TEST(RedisVerifier, RefusesToStartWithoutARedisToReach) {
    std::filesystem::path folder = UniqueTempFolder("verifier_absent_");
    std::string nobody = std::to_string(FreeLoopbackPort());
    struct Case {
        std::vector<std::string> args;
        int exitStatus;
        std::string message;
    };
    const Case cases[] = {
        {{"--redis", "redis://127.0.0.1:" + nobody}, 1, "cannot reach Redis at 127.0.0.1:" + nobody},
        {{"--redis", "redis://127.0.0.1:" + nobody + "/x"}, 2, "bad database number in --redis"},
        {{"--data-dir", (folder / "data").string()}, 2, "verifier needs --redis"},
    };
    for (const Case& c : cases) {
        std::string errors = (folder / "verifier.stderr").string();
        VerifierProcess verifier(errors, c.args);
        EXPECT_FALSE(verifier.Ready());
        EXPECT_EQ(verifier.Stop(), c.exitStatus) << c.message;
        EXPECT_NE(verifier.Errors().find(c.message), std::string::npos) << verifier.Errors();
        std::filesystem::remove(errors);
    }
    std::filesystem::remove_all(folder);
}

TEST_F(RedisServers, TwoServersAndTwoVerifiersAgreeWithTheRunsAccepted) {
    std::vector<MadeReplay> runs = MakeReplays(60, 13000);
    ASSERT_EQ(runs.size(), 60u);
    // The servers verify nothing themselves: every run goes through the verifiers.
    int a = StartServer({"--verifiers", "0", "--rate-player", "0"});
    int b = StartServer({"--verifiers", "0", "--rate-player", "0"});
    StartVerifier(0, {"--verifiers", "2"});
    StartVerifier(1, {"--verifiers", "2"});
    // A forged claim is refused through the queue as by a server on its own.
    HttpReply forged = Submit(b, Token(a, "Forger"), ForgeScore(runs[0].code, 5));
    EXPECT_EQ(forged.status, 422) << forged.body;

    Sent sent = SendAll(runs, {a, b}, 0, [] {});
    EXPECT_EQ(sent.statuses[201], int(runs.size()));  // each answered on its first try, once committed
    ExpectBoards(runs, sent, {a, b});
    EXPECT_EQ(redis->Eval(kRunsStored), int(runs.size()));
    EXPECT_EQ(redis->Eval(kQueued), 0);
    EXPECT_EQ(redis->Eval(kUnacknowledged), 0);
}

TEST_F(RedisServers, AVerifierKilledMidJobTwentyTimesLosesNoRunAndDoublesNone) {
    std::vector<MadeReplay> runs = MakeReplays(600, 15000);
    ASSERT_EQ(runs.size(), 600u);
    int a = StartServer(
        {"--verifiers", "0", "--rate-player", "0", "--rate-address", "0", "--verify-wait-ms", "3000"});
    int b = StartServer(
        {"--verifiers", "0", "--rate-player", "0", "--rate-address", "0", "--verify-wait-ms", "3000"});
    // A verifier silent on a job for half a second is taken for dead and its job claimed by the other.
    const std::vector<std::string> args = {"--verifiers", "2", "--claim-after-ms", "500"};
    StartVerifier(0, args);
    StartVerifier(1, args);
    auto inHand = [&](const VerifierProcess& verifier) {
        return redis->Eval(
            "local n = 0 for _, c in ipairs(redis.call('XPENDING', 'bh:verify', 'verifiers')[4] or "
            "{}) do if string.find(c[1], '" +
            verifier.Name() + "', 1, true) == 1 then n = n + tonumber(c[2]) end end return n");
    };
    int killedMidJob = 0;
    // The runs come in batches, one after each kill and a smaller one after a turn that found nothing in
    // hand, so a busy machine that restarts verifiers slowly does not run out of jobs to kill them in.
    std::atomic<size_t> released{40};
    Sent sent = SendAll(
        runs, {a, b}, 10,
        [&] {
            // Each kill lands while the victim holds a job (one it took and has not acknowledged).
            for (int turn = 0; killedMidJob < 20 && turn < 200; ++turn) {
                size_t index = size_t(turn % 2);
                VerifierProcess& victim = *verifiers[index];
                for (int wait = 0; wait < 200 && inHand(victim) <= 0; ++wait) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                if (inHand(victim) <= 0) {
                    released += 10;
                    continue;
                }
                victim.Kill();
                ++killedMidJob;
                released += 20;
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                StartVerifier(index, args);
                std::this_thread::sleep_for(std::chrono::milliseconds(60));
            }
            released = runs.size();
        },
        &released);
    EXPECT_EQ(killedMidJob, 20);
    std::string errors = verifiers[0]->Errors() + verifiers[1]->Errors();
    EXPECT_NE(errors.find("took over a job left unfinished"), std::string::npos) << errors;
    ExpectBoards(runs, sent, {a, b});
    // Jobs sent again after a client gave up waiting may still be going through; each stores nothing.
    for (int i = 0; i < 500 && redis->Eval(kQueued) > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(redis->Eval(kQueued), 0);
    EXPECT_EQ(redis->Eval(kRunsStored), int(runs.size()));
    // The threads of the twenty killed verifiers leave the group. Live ones idle as long may leave too
    // (a blocking read that finds nothing does not count as Redis's last interaction): they come back
    // with the next job they take.
    const char* consumers = "return #redis.call('XINFO', 'CONSUMERS', 'bh:verify', 'verifiers')";
    for (int i = 0; i < 500 && redis->Eval(consumers) > 8; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_LE(redis->Eval(consumers), 8);
    std::vector<MadeReplay> late = MakeReplays(1, 19000);
    ASSERT_EQ(late.size(), 1u);
    HttpReply verified = Submit(a, Token(a, "late"), late[0].code);
    EXPECT_EQ(verified.status, 201) << verified.body;
    EXPECT_GE(redis->Eval(consumers), 1);
}

TEST_F(RedisServers, AServerWaitsOnAVerdictWithABoundAndRefusesJobsPastAFullQueue) {
    std::vector<MadeReplay> runs = MakeReplays(3, 17000);
    ASSERT_EQ(runs.size(), 3u);
    int a =
        StartServer({"--verifiers", "0", "--queue", "2", "--verify-wait-ms", "700", "--rate-player", "0"});
    std::string token = Token(a, "Waiter");
    // No verifier runs yet: two jobs wait in the stream until the server gives up on them, and a third
    // finds the stream full.
    std::vector<HttpReply> waited(2);
    std::vector<std::thread> clients;
    for (size_t i = 0; i < 2; ++i) {
        clients.emplace_back([&, i] { waited[i] = Submit(a, token, runs[i].code); });
    }
    for (int i = 0; i < 200 && redis->Eval(kQueued) < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    HttpReply full = Submit(a, token, runs[2].code);
    EXPECT_EQ(full.status, 503);
    EXPECT_NE(full.body.find("verification queue full"), std::string::npos) << full.body;
    EXPECT_GE(std::atoi(full.Header("retry-after").c_str()), 1);
    for (auto& client : clients) {
        client.join();
    }
    for (const HttpReply& reply : waited) {
        EXPECT_EQ(reply.status, 503) << reply.body;
        EXPECT_NE(reply.body.find("verification took too long"), std::string::npos) << reply.body;
        EXPECT_GE(std::atoi(reply.Header("retry-after").c_str()), 1);
    }

    // A verifier started later commits the jobs that waited; the clients' retries find them stored.
    StartVerifier(0, {"--verifiers", "1"});
    for (int i = 0; i < 500 && redis->Eval(kQueued) > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(redis->Eval(kRunsStored), 2) << verifiers[0]->Errors() << redis->Eval(kQueued);
    const int expected[] = {200, 200, 201};
    for (size_t i = 0; i < runs.size(); ++i) {
        HttpReply retry = Submit(a, token, runs[i].code);
        EXPECT_EQ(retry.status, expected[i]) << i << " " << retry.body;
    }
    EXPECT_EQ(redis->Eval(kRunsStored), 3);
}

TEST_F(RedisServers, VerifiersFindARedisKilledUnderLoadAgainAndLoseNothingItAcknowledged) {
    std::vector<MadeReplay> runs = MakeReplays(80, 19000);
    ASSERT_EQ(runs.size(), 80u);
    const std::vector<std::string> serverArgs = {"--verifiers",      "0",   "--rate-player", "0",
                                                 "--verify-wait-ms", "3000"};
    int a = StartServer(serverArgs);
    int b = StartServer(serverArgs);
    const std::vector<std::string> verifierArgs = {"--verifiers", "2", "--claim-after-ms", "1000"};
    StartVerifier(0, verifierArgs);
    StartVerifier(1, verifierArgs);
    int port = redis->Port();
    Sent sent = SendAll(runs, {a, b}, 20, [&] {
        redis->Kill();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        StartRedis(port);
    });
    EXPECT_GT(sent.statuses[503], 0);  // the servers said when to come back while it was away
    EXPECT_EQ(sent.statuses[0], 0);    // and never left a client hanging
    ExpectBoards(runs, sent, {a, b});
    for (int i = 0; i < 500 && redis->Eval(kQueued) > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(redis->Eval(kQueued), 0);
    EXPECT_EQ(redis->Eval(kRunsStored), int(runs.size()));
    for (const auto& verifier : verifiers) {
        EXPECT_NE(verifier->Errors().find("Redis answers again"), std::string::npos) << verifier->Errors();
    }
}

TEST_F(RedisServers, AVerifierDropsJobsThatAreNotOnesAServerQueued) {
    int a = StartServer({"--verifiers", "0"});
    StartVerifier(0, {"--verifiers", "1"});
    std::vector<MadeReplay> runs = MakeReplays(1, 21000);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(redis->Eval("return redis.call('ZADD', 'bh:board:kept', 1, 'a')"), 1);
    // Whoever writes such jobs, a verdict never lands on (nor puts an expiry on) a key that is not a
    // server's verdict list.
    const std::string fields =
        "'player', '00000000000000aa', 'now', '1', 'job', '1', 'code', '" + runs[0].code + "'";
    for (const std::string& reply : {std::string("'reply', 'bh:board:kept', "),
                                     std::string("'reply', 'bh:verdicts:', "), std::string()}) {
        EXPECT_NE(redis->Eval("redis.call('XADD', 'bh:verify', '*', " + reply + fields + ") return 1"), -1)
            << reply;
    }
    for (int i = 0; i < 500 && redis->Eval(kQueued) > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(redis->Eval(kQueued), 0);
    EXPECT_EQ(redis->Eval("return redis.call('PTTL', 'bh:board:kept')"), -1);
    EXPECT_EQ(redis->Eval("return redis.call('ZCARD', 'bh:board:kept')"), 1);
    EXPECT_EQ(redis->Eval(kRunsStored), 0);
    // It goes on serving the servers' own jobs.
    HttpReply stored = Submit(a, Token(a, "Ann"), runs[0].code);
    EXPECT_EQ(stored.status, 201) << stored.body;
}

TEST_F(RedisServers, AJobThatTakesDownEveryVerifierIsFailedAfterThreeAndTheOthersGoOn) {
    std::vector<MadeReplay> runs = MakeReplays(4, 23000);
    ASSERT_EQ(runs.size(), 4u);
    int a = StartServer({"--verifiers", "0", "--rate-player", "0", "--verify-wait-ms", "20000"});
    std::string token = Token(a, "Ann");
    struct Case {
        int takenBefore;  // verifiers that took the job and died holding it, before a live one runs
        std::vector<std::string> verifierArgs;
        int status;
        const char* answer;
        const char* log;  // what the live verifier says of it
    };
    const std::vector<std::string> quick = {"--verifiers", "1", "--claim-after-ms", "300"};
    std::vector<std::string> hung = quick;
    hung.insert(hung.end(), {"--verify-timeout-ms", "1"});
    const Case cases[] = {
        {0, hung, 503, "verification failed", "hung or died"},  // a worker hanging fails it at once
        {1, quick, 201, "\"run\"", ""},  // one death is a verifier's, not the job's: it is verified
        {3, quick, 503, "verification failed", "a job taken 3 times and never finished fails unverified"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        verifiers.clear();
        HttpReply reply;
        std::thread client([&] { reply = Submit(a, token, runs[i].code); });
        for (int wait = 0; wait < 500 && redis->Eval(kQueued) < 1; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Each dead verifier took the job (read, then claimed from the one before) and never answered.
        std::string takes =
            "pcall(redis.call, 'XGROUP', 'CREATE', 'bh:verify', 'verifiers', '0', 'MKSTREAM') "
            "local n = " +
            std::to_string(c.takenBefore) +
            " if n == 0 then return 0 end "
            "local id = redis.call('XREADGROUP', 'GROUP', 'verifiers', 'dead-1', 'COUNT', '1', 'STREAMS', "
            "'bh:verify', '>')[1][2][1][1] "
            "for k = 2, n do redis.call('XCLAIM', 'bh:verify', 'verifiers', 'dead-' .. k, 0, id) end "
            "return redis.call('XPENDING', 'bh:verify', 'verifiers', '-', '+', 1)[1][4]";
        EXPECT_EQ(redis->Eval(takes), c.takenBefore) << i;
        StartVerifier(0, c.verifierArgs);
        client.join();
        EXPECT_EQ(reply.status, c.status) << i << " " << reply.body;
        EXPECT_NE(reply.body.find(c.answer), std::string::npos) << i << " " << reply.body;
        EXPECT_NE(verifiers[0]->Errors().find(c.log), std::string::npos) << i << verifiers[0]->Errors();
        for (int wait = 0; wait < 500 && redis->Eval(kQueued) > 0; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(redis->Eval(kQueued), 0) << i;
        EXPECT_EQ(redis->Eval(kUnacknowledged), 0) << i;
    }
    EXPECT_EQ(redis->Eval(kRunsStored), 1);
    HttpReply metrics = HttpCall(a, "GET", "/metrics");
    EXPECT_NE(metrics.body.find("blockhop_runs_rejected_total{reason=\"verification_failed\"} 2"),
              std::string::npos)
        << metrics.body;
    // The verifier that failed the job unverified goes on verifying the next.
    HttpReply next = Submit(a, token, runs[3].code);
    EXPECT_EQ(next.status, 201) << next.body;
    EXPECT_EQ(redis->Eval(kRunsStored), 2);
}
