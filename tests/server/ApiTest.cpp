/*
 * Runs a real server process for each test and checks what can be seen from outside it: statuses,
 * headers, JSON bodies, metrics, the log and the database files. A test usually calls Start with
 * the options it needs, signs players up for an id, a secret and a token, then sends requests
 * through Call, SubmitRun or, for bytes that are not proper HTTP, RawHttp. Refusals are mostly
 * held in tables of a request and its expected status. Tests that search the log or the stored
 * files stop the server first, so that they read what it left behind.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "game/runs/DailyCourse.h"
#include "tests/server/ServerFixture.h"

namespace {

// Reads the file as raw bytes. A file that cannot be opened gives an empty string and no error, so
// a caller that looks for the absence of something must also show that it read anything at all.
std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

TEST_F(ServerFixture, RegistersAndSignsInKeepingOnlyHashesOfTheSecrets) {
    Start();
    // One SignUp makes two requests, a registration and a sign-in, which is why the account has a
    // token as well as a secret.
    Account ann = SignUp("Ann");
    EXPECT_EQ(ann.player.size(), 16u);
    // At six bits a character 42 characters hold 252 bits, so 43 is the fewest that can carry 256.
    EXPECT_EQ(ann.secret.size(), 43u);  // 256 random bits
    EXPECT_EQ(ann.token.size(), 43u);
    Account bob = SignUp("Ann");  // names need not be unique; players are
    EXPECT_NE(bob.player, ann.player);
    EXPECT_NE(bob.secret, ann.secret);

    struct Case {
        std::string body;
        int status;
    };
    // A well-formed body with wrong credentials gets 401, whether the player is unknown, the
    // secret is another's or it has the wrong length. Only a body without the field is a 400.
    const Case signIns[] = {
        {"{\"player\":\"" + ann.player + "\",\"secret\":\"" + bob.secret + "\"}", 401},  // another's secret
        {"{\"player\":\"0123456789abcdef\",\"secret\":\"" + ann.secret + "\"}", 401},    // no such player
        {"{\"player\":\"" + ann.player + "\",\"secret\":\"short\"}", 401},
        {"{\"player\":\"" + ann.player + "\"}", 400},
    };
    for (const Case& c : signIns) {
        EXPECT_EQ(Call("POST", "/v1/sessions", c.body).status, c.status) << c.body;
    }
    server->Stop();
    // The write-ahead log is searched along with the main file, since rows committed lately may be
    // in the log only. If it is gone after the stop, it adds nothing to the string.
    std::string stored = FileBytes(folder / "data" / "blockhop-server.db") +
                         FileBytes(folder / "data" / "blockhop-server.db-wal");
    // The name must be found first: it shows that the bytes searched are the stored players. With
    // two empty reads the checks for secrets below would pass without testing anything.
    EXPECT_NE(stored.find("Ann"), std::string::npos);
    for (const std::string& secret : {ann.secret, ann.token, bob.secret, bob.token}) {
        EXPECT_EQ(stored.find(secret), std::string::npos);
    }
}

TEST_F(ServerFixture, RefusesMalformedRequestsWithTheRightStatus) {
    Start();
    struct Case {
        std::string method, path, body;
        int status;
    };
    // With the object around it this nests 41 levels.
    std::string deep = std::string(40, '[') + std::string(40, ']');
    // The order of the checks shows in the statuses. The body of 5000 letters is 5011 bytes and
    // gets 413 for its size, not the 400 that a name of 17 characters gets. The zero-width space
    // is sent as a JSON escape, so it has to be refused after decoding. A known path with the
    // wrong method is 405, an unknown path or id is 404, and a bad, repeated or unknown query
    // parameter is 400.
    const Case cases[] = {
        {"POST", "/v1/players", R"({"name":"Ann","admin":true})", 400},
        {"POST", "/v1/players", R"({"name":"Ann","name":"Bob"})", 400},
        {"POST", "/v1/players", R"({"name":12})", 400},
        {"POST", "/v1/players", R"({"name":"Ann"} trailing)", 400},
        {"POST", "/v1/players", "{\"name\":" + deep + "}", 400},
        {"POST", "/v1/players", R"({"name":"Ann","n":123456789012345678901234567890})", 400},
        {"POST", "/v1/players", R"({"name":"A\u200bB"})", 400},
        {"POST", "/v1/players", R"({"name":"Seventeen chars!!"})", 400},
        {"POST", "/v1/players", "{\"name\":\"" + std::string(5000, 'a') + "\"}", 413},
        {"GET", "/v1/players", "", 405},
        {"DELETE", "/v1/runs", "", 405},
        {"GET", "/v1/leaderboards/leaderboard_score?span=year", "", 400},
        {"GET", "/v1/leaderboards/leaderboard_score?limit=1000", "", 400},
        {"GET", "/v1/leaderboards/leaderboard_score?limit=5&limit=6", "", 400},
        {"GET", "/v1/leaderboards/leaderboard_score?sort=name", "", 400},
        {"GET", "/v1/leaderboards/leaderboard_score?offset=%27", "", 400},
        {"GET", "/v1/leaderboards/daily?span=week", "", 400},
        {"GET", "/v1/leaderboards/nope", "", 404},
        {"GET", "/v1/leaderboards/leaderboard_score/players/not-an-id", "", 404},
        {"GET", "/v1/leaderboards/leaderboard_score/around/0123456789abcdef", "", 404},
        {"GET", "/v1/runs/0123456789abcdef", "", 404},
        {"GET", "/v1/players/0123456789abcdef/achievements", "", 404},
        {"GET", "/v1/nothing", "", 404},
        {"GET", "/index.html", "", 404},  // no page folder given
    };
    for (const Case& c : cases) {
        HttpReply reply = Call(c.method, c.path, c.body);
        EXPECT_EQ(reply.status, c.status) << c.method << " " << c.path << " " << c.body.substr(0, 80);
        // Each refusal, whatever its status, must explain itself in a JSON member "error".
        EXPECT_FALSE(Text(Json(reply), "error").empty()) << c.path;
    }

    // What cannot be read whole closes the connection after its answer.
    struct Raw {
        std::string bytes;
        int status;
    };
    // The second request announces ten million bytes and sends none, so its 413 has to come from
    // the header alone; a server that waited for the body would not answer. In the last one the
    // two lengths disagree about where the request ends, and it is refused even though "hello"
    // fits the first.
    const Raw raws[] = {
        {"GET /healthz HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(9000, 'a') + "\r\n\r\n", 431},
        {"POST /v1/players HTTP/1.1\r\nHost: x\r\nContent-Length: 10000000\r\n\r\n", 413},
        {"NOT A REQUEST\r\n\r\n", 400},
        {"POST /v1/players HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello", 400},
    };
    for (const Raw& r : raws) {
        EXPECT_EQ(RawHttp(server->Port(), r.bytes).status, r.status) << r.bytes.substr(0, 60);
    }
    EXPECT_EQ(Call("GET", "/healthz").status, 200);  // and the server is still there
}

TEST_F(ServerFixture, RunsNeedAValidUnexpiredToken) {
    Start({"--session-seconds", "0"});
    Account ann = SignUp("Ann");  // its token expires at once
    struct Case {
        std::vector<std::string> headers;
        int status;
    };
    // The second case is the one about expiry, as its token was properly issued. The others send
    // no credentials, the account's secret in place of a token, and the wrong scheme. The status
    // is 401 each time and never one about the replay, so the token is judged first.
    const Case cases[] = {
        {{}, 401},
        {{"Authorization: Bearer " + ann.token}, 401},
        {{"Authorization: Bearer " + ann.secret}, 401},
        {{"Authorization: Basic " + ann.secret}, 401},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Call("POST", "/v1/runs", "AAAA", c.headers).status, c.status);
    }
}

TEST_F(ServerFixture, RefusesOversizedAndNonTextReplaysBeforeVerifying) {
    Start();
    Account ann = SignUp("Ann");
    EXPECT_EQ(SubmitRun(ann, std::string(9000, 'A')).status, 413);
    // The explicit length keeps the zero bytes: 13 characters are written out and the literal's
    // own terminator is the 14th. Built from the pointer alone, the string would end before the
    // first zero, at 12 bytes.
    HttpReply bytes = SubmitRun(ann, std::string("\x01\xff\xfe garbage\n\x00", 14));
    EXPECT_EQ(bytes.status, 422);
    EXPECT_EQ(Text(Json(bytes), "reason"), "not a replay code");
    // The token is valid here, so the declared content type is what gets this request its 415.
    EXPECT_EQ(Call("POST", "/v1/runs", "AAAA",
                   {"Authorization: Bearer " + ann.token, "Content-Type: application/json"})
                  .status,
              415);
}

TEST_F(ServerFixture, AnAddressPastItsRateWaitsAsToldByRetryAfter) {
    Start({"--rate-address", "1"});  // a burst of 3, then one a second
    int limited = 0;
    for (int i = 0; i < 6; ++i) {
        HttpReply reply = Call("GET", "/v1/daily");
        if (reply.status == 429) {
            ++limited;
            // A missing or unreadable number becomes 0 in atoi and fails here too.
            EXPECT_GE(std::atoi(reply.Header("retry-after").c_str()), 1);
        } else {
            EXPECT_EQ(reply.status, 200);
        }
    }
    // Six quick calls against a burst of 3 leave three over. Asking for two allows one more call
    // to be earned while the loop runs.
    EXPECT_GE(limited, 2);
    EXPECT_EQ(Call("GET", "/healthz").status, 200);  // health is not the API's to limit
}

TEST_F(ServerFixture, LogsRequestsWithoutSecretsAndCountsThemInMetrics) {
    Start({"--log-requests"});
    Account ann = SignUp("Ann");
    // Puts the player's id in the path and the token in a header, so that a log quoting either one
    // would be caught at the end.
    Call("GET", "/v1/leaderboards/leaderboard_score/players/" + ann.player, "",
         {"Authorization: Bearer " + ann.token});
    Call("POST", "/v1/runs", "AAAA", {"Authorization: Bearer wrong"});
    HttpReply metrics = Call("GET", "/metrics");
    EXPECT_EQ(metrics.status, 200);
    EXPECT_NE(metrics.Header("content-type").find("text/plain"), std::string::npos);
    // The counts are exact and rest on the calls made above: one sign-up gives one 201 and one
    // 200, and the run with the wrong token gives the 401 and the rejection. Another request to
    // these routes before this point would change them. Histogram buckets are cumulative, so the
    // one for +Inf holds all the observations of its route.
    for (const char* line :
         {"blockhop_http_requests_total{route=\"/v1/players\",status=\"201\"} 1",
          "blockhop_http_requests_total{route=\"/v1/sessions\",status=\"200\"} 1",
          "blockhop_http_requests_total{route=\"/v1/runs\",status=\"401\"} 1",
          "blockhop_http_request_duration_seconds_bucket{route=\"/v1/players\",le=\"+Inf\"} 1",
          "blockhop_verify_queue_depth 0", "blockhop_runs_rejected_total{reason=\"unauthorized\"} 1",
          "# TYPE blockhop_verify_duration_seconds histogram"}) {
        EXPECT_NE(metrics.body.find(line), std::string::npos) << line << "\n" << metrics.body;
    }
    HttpReply health = Call("GET", "/healthz");
    EXPECT_EQ(Text(Json(health), "status"), "ok");
    HttpReply head = Call("HEAD", "/v1/daily");
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.empty());
    // HEAD has to announce the length that GET would send, while its own body stays empty.
    EXPECT_EQ(head.Header("content-length"), std::to_string(Call("GET", "/v1/daily").body.size()));
    EXPECT_EQ(server->Stop(), 0);
    std::string log = server->Errors();
    // Shows that requests were logged at all; otherwise the search for secrets would pass on an
    // empty log.
    EXPECT_NE(log.find("POST /v1/sessions 200"), std::string::npos) << log;
    // The player's id counts as a secret here although it was part of a requested path, so the log
    // cannot repeat paths as they came.
    for (const std::string& secret : {ann.secret, ann.token, ann.player}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << log;
    }
}

TEST_F(ServerFixture, RenamesOnlyItselfWithAValidName) {
    Start();
    Account ann = SignUp("Ann");
    Account bob = SignUp("Bob");
    std::string auth = "Authorization: Bearer " + ann.token;
    EXPECT_EQ(Call("PATCH", "/v1/players/" + ann.player, R"({"name":"Annie"})", {auth}).status, 200);
    // The token is good but belongs to someone else: 403, where the request without a token below
    // gets 401.
    EXPECT_EQ(Call("PATCH", "/v1/players/" + bob.player, R"({"name":"Bobby"})", {auth}).status, 403);
    EXPECT_EQ(Call("PATCH", "/v1/players/" + ann.player, R"({"name":""})", {auth}).status, 400);
    EXPECT_EQ(Call("PATCH", "/v1/players/" + ann.player, R"({"name":"X"})").status, 401);
}

TEST_F(ServerFixture, TheDailyCourseIsTheGamesOwnForTheServersDay) {
    Start({"--clock-offset", "86400"});  // tomorrow, by the server's clock
    auto daily = Json(Call("GET", "/v1/daily"));
    // The test repeats the server's sum on its own clock: now plus the same offset of one day, in
    // seconds since 1970.
    int64_t tomorrow =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count() +
        86400;
    // Rounds down to the start of the UTC day, then splits it into the year, month and day from
    // which the seed is made.
    std::chrono::year_month_day date{
        std::chrono::floor<std::chrono::days>(std::chrono::sys_seconds{std::chrono::seconds{tomorrow}})};
    EXPECT_EQ(Int(daily, "seed"), int64_t(DailyCourse::SeedFor(int(date.year()), int(unsigned(date.month())),
                                                               int(unsigned(date.day())))));
    EXPECT_EQ(Text(daily, "board"), "daily");
    // The end is a UTC midnight, later than the server's now by at most a day. If the real time
    // were 1000, the server's would be 87400 and the end 172800, which lies above 87400 and not
    // above 173800.
    EXPECT_EQ(Int(daily, "ends") % 86400, 0);
    EXPECT_GT(Int(daily, "ends"), tomorrow);
    EXPECT_LE(Int(daily, "ends"), tomorrow + 86400);
    auto board = Json(Call("GET", "/v1/leaderboards/daily"));
    // The board's current period must be the same day as the course, or runs would be ranked under
    // another date.
    EXPECT_EQ(Text(board, "period"), Text(daily, "day"));
}

TEST_F(ServerFixture, OutOfDescriptorsItWaitsForSomeInsteadOfSpinning) {
    // Builds the process directly to pass the 48, which the 80 connections below are meant to
    // exceed.
    server = std::make_unique<ServerProcess>((folder / "data").string(),
                                             std::vector<std::string>{"--verifiers", "1"}, 48);
    ASSERT_NE(server->Port(), 0) << server->Errors();
    std::vector<int> held;
    for (int i = 0; i < 80; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(server->Port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The kernel completes a handshake before the server accepts it, so connections beyond
        // what the server can take wait in the listening queue. That queue keeps its accept
        // failing for as long as they are held.
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        held.push_back(fd);
    }
    // Only the processor time spent during the wait counts, so starting up is left out. The limit
    // is half of the 800 ms.
    double before = server->CpuSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    // A server that retried at once would have spent the whole wait on the processor.
    EXPECT_LT(server->CpuSeconds() - before, 0.4);
    // Closing this side lets the server drop its own ends and get descriptors back.
    for (int fd : held) {
        close(fd);
    }
    HttpReply health;
    // It takes new connections again at its next try to accept, 50 ms after the last one failed.
    for (int i = 0; i < 50 && health.status != 200; ++i) {
        health = Call("GET", "/healthz");
        if (health.status != 200) {
            // Fifty tries with 20 ms after each failure last at least a second, well beyond the 50
            // ms the server needs.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    EXPECT_EQ(health.status, 200) << server->Errors();
}

TEST_F(ServerFixture, APlayerPastItsRunRateWaitsAsToldByRetryAfter) {
    Start({"--rate-player", "0.1"});  // a burst of 3, then one each ten seconds
    Account ann = SignUp("Ann"), bob = SignUp("Bob");
    std::vector<int> statuses;
    for (int i = 0; i < 5; ++i) {
        statuses.push_back(SubmitRun(ann, "\x01 not a replay").status);
    }
    // Refused replays use up the rate too: three get their 422 and the rest are turned away before
    // the replay is looked at. At 0.1 a second the next one is ten seconds off, so a slow machine
    // does not upset the order.
    EXPECT_EQ(statuses, (std::vector<int>{422, 422, 422, 429, 429}));
    HttpReply limited = SubmitRun(ann, "\x01 not a replay");
    // The wait told is close to ten seconds at first; the bound of 5 leaves time for the calls
    // above.
    EXPECT_GE(std::atoi(limited.Header("retry-after").c_str()), 5);
    EXPECT_EQ(SubmitRun(bob, "\x01 not a replay").status, 422);  // each player has a rate of its own
}
