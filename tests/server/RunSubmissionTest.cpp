/*
 * Checks, against a running server over HTTP, what becomes of a submitted run: whether it is
 * accepted, how it is ranked, and whether it outlives a restart. Replays come from the corpus,
 * from MakeReplays or from the game process itself; they are sent under signed-up accounts, and
 * the replies, boards, records and metrics are compared with results worked out in the test. A new
 * replay is expected to answer 201, one already stored 200, one that does not play as it claims
 * 422, and one that could not be verified for now 503. Each test calls Start before its first
 * request, and some call it again with other flags, counting on earlier accounts or runs to be
 * there still.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "game/runs/DailyCourse.h"
#include "server/api/ScoreAchievements.h"
#include "tests/server/ServerFixture.h"
#include "tests/support/GameProcess.h"
#include "tests/support/ReplayMaker.h"

namespace {

// Takes a list of plain strings or a list of objects that carry a "name", so one helper reads both
// the run reply and the player's achievements. An item that is not a string must have that member,
// since the result of Find is dereferenced unchecked.
std::vector<std::string> Names(const server::JsonValue& list) {
    std::vector<std::string> names;
    for (const auto& item : list.items) {
        names.push_back(item.type == server::JsonValue::Type::String ? item.stringValue
                                                                     : item.Find("name")->stringValue);
    }
    return names;
}

}  // namespace

TEST_F(ServerFixture, BotsSeeEachOtherOnTheBoardsWithTheRightRanks) {
    std::vector<MadeReplay> corpus = CorpusReplays();
    ASSERT_GE(corpus.size(), 8u);
    Start({"--verifiers", "2"});
    // Four bots, two runs each: a bot's best counts, ties go to the earlier run.
    std::vector<Account> bots;
    for (const char* name : {"Ada", "Bea", "Cid", "Dot"}) {
        bots.push_back(SignUp(name));
    }
    struct Sent {
        size_t bot;
        const MadeReplay* run;
    };
    std::vector<Sent> sent;
    // Bots take turns, so bot 0 sends corpus runs 0 and 4, bot 1 sends 1 and 5, and so on. Every
    // bot has a run on the board before anyone sends a second.
    for (size_t i = 0; i < 8; ++i) {
        sent.push_back({i % 4, &corpus[i]});
    }
    std::map<std::string, std::pair<int, int>> best;  // player -> (score, order of its best)
    std::vector<std::set<std::string>> held(4);       // achievements each bot has
    // Runs go one at a time, each waiting for its reply, so `order` is also the order in which the
    // server accepted them. The tie rule below depends on that.
    for (size_t order = 0; order < sent.size(); ++order) {
        const Sent& s = sent[order];
        HttpReply reply = SubmitRun(bots[s.bot], s.run->code);
        ASSERT_EQ(reply.status, 201) << reply.body;
        auto body = Json(reply);
        EXPECT_EQ(Int(body, "score"), s.run->score);
        // A run grants what its scores passed exactly and the bot did not have yet.
        std::vector<std::string> granted;
        for (const std::string& name : server::AchievementsPassed(s.run->scores)) {
            // insert().second is true only the first time this bot passes the achievement. Names
            // are added in the order AchievementsPassed gives them, and the vectors are compared
            // whole, so the reply has to list them in that order too.
            if (held[s.bot].insert(name).second) {
                granted.push_back(name);
            }
        }
        EXPECT_EQ(Names(*body.Find("achievements")), granted) << s.run->code;
        auto& record = best[bots[s.bot].player];
        // Strictly greater: a bot that repeats its best score keeps the order of the earlier run,
        // which is the one that decides ties.
        if (s.run->score > record.first) {
            record = {s.run->score, int(order)};
        }
    }
    std::vector<std::pair<std::string, std::pair<int, int>>> expected(best.begin(), best.end());
    // Higher score first, then the lower order. Two bots at 500 whose bests came at orders 1 and 6
    // are placed with order 1 ahead. The map is keyed by player id, so without this sort the list
    // would follow the ids.
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
        return a.second.first != b.second.first ? a.second.first > b.second.first
                                                : a.second.second < b.second.second;
    });
    for (const char* span : {"day", "week", "all"}) {
        auto board = Json(Call("GET", std::string("/v1/leaderboards/leaderboard_score?span=") + span));
        EXPECT_EQ(Int(board, "total"), 4);
        const auto& entries = board.Find("entries")->items;
        ASSERT_EQ(entries.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(Int(entries[i], "rank"), int64_t(i) + 1);
            EXPECT_EQ(Text(entries[i], "player"), expected[i].first) << span << " rank " << i + 1;
            EXPECT_EQ(Int(entries[i], "score"), expected[i].second.first);
        }
    }
    // Each bot finds itself and its neighbours, and loads its own record.
    for (size_t i = 0; i < 4; ++i) {
        auto around =
            Json(Call("GET", "/v1/leaderboards/leaderboard_score/around/" + expected[i].first + "?radius=1"));
        const auto& entries = around.Find("entries")->items;
        ASSERT_FALSE(entries.empty());
        // With radius 1 the list opens one place above the bot, unless the bot is already first.
        // For i = 2 the bot has rank 3 and the first entry rank 2; for i = 0 the max keeps the
        // expected rank at 1 instead of 0.
        EXPECT_EQ(Int(entries.front(), "rank"), std::max<int64_t>(1, int64_t(i)));
        auto record = Json(Call("GET", "/v1/leaderboards/leaderboard_score/players/" + expected[i].first));
        EXPECT_EQ(Int(record, "rank"), int64_t(i) + 1);
    }
    // Achievements are the server's, from the runs' own scores.
    for (size_t bot = 0; bot < 4; ++bot) {
        auto achievements = Json(Call("GET", "/v1/players/" + bots[bot].player + "/achievements"));
        auto names = Names(*achievements.Find("achievements"));
        // Compared as sets, because only which achievements are held matters here, not the order
        // they come back in.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), held[bot]);
    }
}

TEST_F(ServerFixture, AReplayCountsOnceForWhoeverSentItFirst) {
    std::vector<MadeReplay> corpus = CorpusReplays();
    ASSERT_FALSE(corpus.empty());
    Start({"--verifiers", "1"});
    Account ann = SignUp("Ann"), cy = SignUp("Cy");
    HttpReply first = SubmitRun(ann, corpus[0].code);
    ASSERT_EQ(first.status, 201) << first.body;
    std::string run = Text(Json(first), "run");
    // The added newline makes the body differ from the first one byte for byte, yet it must be
    // recognised as the same replay: 200 with the old run id, not 201 with a new one.
    HttpReply again = SubmitRun(ann, corpus[0].code + "\n");
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(Text(Json(again), "run"), run);
    // A link to it is the same run too, and a copy sent by someone else is not their record.
    HttpReply copy = SubmitRun(cy, "https://blockhop.example/watch#r=" + corpus[0].code);
    EXPECT_EQ(copy.status, 200) << copy.body;
    auto copied = Json(copy);
    EXPECT_EQ(Text(copied, "run"), run);
    // Cy gets the id of Ann's run but no rank and no achievements from it. The 404 and the total
    // of 1 below confirm that nothing was recorded under Cy.
    EXPECT_EQ(copied.Find("ranks")->Find("all")->type, server::JsonValue::Type::Null);
    EXPECT_TRUE(copied.Find("achievements")->items.empty());
    EXPECT_EQ(Call("GET", "/v1/leaderboards/leaderboard_score/players/" + cy.player).status, 404);
    EXPECT_EQ(Int(Json(Call("GET", "/v1/leaderboards/leaderboard_score")), "total"), 1);
    auto watched = Json(Call("GET", "/v1/runs/" + run));
    EXPECT_EQ(Text(watched, "replay"), corpus[0].code);
    EXPECT_EQ(Text(watched, "player"), ann.player);
    EXPECT_EQ(Text(watched, "seed"), std::to_string(corpus[0].seed));
    EXPECT_EQ(Int(watched, "ticks"), corpus[0].ticks);
}

TEST_F(ServerFixture, RefusesRunsThatDoNotPlayAsTheyClaim) {
    std::vector<MadeReplay> corpus = CorpusReplays();
    ASSERT_GE(corpus.size(), 2u);
    Start({"--verifiers", "2"});
    Account ann = SignUp("Ann");
    const std::string& code = corpus[0].code;
    struct Case {
        const char* what;
        std::string replay;
    };
    // Each entry must be refused under the same metrics reason, as the count checked at the end is
    // the number of entries here. The last one swaps the character at index 10 for 'A', or for 'B'
    // if it is 'A' already, so it differs from the original whatever the code holds.
    const Case cases[] = {
        {"an edited score", ForgeScore(code, 10)},
        {"another seed with the first's claim", WithSeed(code, corpus[1].seed)},
        {"random text", "q83jvA_kd93-DKwlq0w9e8rjfKDJ3kwe9fj"},
        {"a cut code", code.substr(0, code.size() / 2)},
        {"one character changed", code.substr(0, 10) + (code[10] == 'A' ? 'B' : 'A') + code.substr(11)},
    };
    for (const Case& c : cases) {
        HttpReply reply = SubmitRun(ann, c.replay);
        EXPECT_EQ(reply.status, 422) << c.what << ": " << reply.body;
        EXPECT_FALSE(Text(Json(reply), "reason").empty()) << c.what;
    }
    EXPECT_EQ(Int(Json(Call("GET", "/v1/leaderboards/leaderboard_score")), "total"), 0);
    HttpReply metrics = Call("GET", "/metrics");
    EXPECT_NE(metrics.body.find("blockhop_runs_rejected_total{reason=\"does_not_verify\"} 5"),
              std::string::npos)
        << metrics.body;
}

TEST_F(ServerFixture, LosesNoAcknowledgedRunWhenKilledInTheMiddleOfTwoHundred) {
    std::vector<MadeReplay> runs = MakeReplays(200, 5000);
    ASSERT_EQ(runs.size(), 200u);
    Start({"--verifiers", "4", "--rate-player", "0"});
    std::vector<Account> bots;
    for (int i = 0; i < 4; ++i) {
        bots.push_back(SignUp("bot" + std::to_string(i)));
    }
    std::mutex mutex;
    std::vector<std::pair<std::string, size_t>> acknowledged;  // run id, index of its replay
    // Shared by all senders: each next++ hands an index to exactly one thread, so no replay is
    // sent twice before the kill.
    std::atomic<size_t> next{0};
    std::atomic<bool> killed{false};
    int port = server->Port();
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t) {
        senders.emplace_back([&, t] {
            for (size_t i = next++; i < runs.size() && !killed; i = next++) {
                HttpReply reply = HttpCall(port, "POST", "/v1/runs", runs[i].code,
                                           {"Authorization: Bearer " + bots[size_t(t)].token});
                // Only a run whose 201 reached the client counts as acknowledged. A request cut
                // off by the kill is not sent again, so its run may or may not be stored.
                if (reply.status == 201) {
                    std::lock_guard lock(mutex);
                    acknowledged.emplace_back(Text(Json(reply), "run"), i);
                }
            }
        });
    }
    // Waits for 60 acknowledgements, giving up after 2000 sleeps of 5 ms, about ten seconds. The
    // lock is released before each sleep so the senders can go on recording.
    for (int i = 0; i < 2000; ++i) {
        {
            std::lock_guard lock(mutex);
            if (acknowledged.size() >= 60) {
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The kill comes before the flag so that it lands while senders are still posting. Setting
    // `killed` first would let them finish and stop, and the server would die idle. The flag then
    // keeps them from running through the remaining indexes against a dead port.
    server->Kill();
    killed = true;
    for (auto& sender : senders) {
        sender.join();
    }
    ASSERT_GE(acknowledged.size(), 60u);
    ASSERT_LT(acknowledged.size(), 200u);  // it died in the middle

    Start({"--verifiers", "1"});
    std::map<std::string, int> bestOf;
    for (const auto& [run, index] : acknowledged) {
        auto stored = Call("GET", "/v1/runs/" + run);
        EXPECT_EQ(stored.status, 200) << run;
        EXPECT_EQ(Text(Json(stored), "replay"), runs[index].code);
        std::string player = Text(Json(stored), "player");
        bestOf[player] = std::max(bestOf[player], runs[index].score);
    }
    // Every acknowledged run is in its sender's record (a run that landed without its answer may be
    // higher still), and none is counted twice.
    for (const auto& [player, score] : bestOf) {
        auto record = Json(Call("GET", "/v1/leaderboards/leaderboard_score/players/" + player));
        EXPECT_GE(Int(record, "score"), score) << player;
    }
    // An upper bound, not an exact count: four bots sent runs, but nothing guarantees that each
    // had one stored before the kill.
    EXPECT_LE(Int(Json(Call("GET", "/v1/leaderboards/leaderboard_score")), "total"), 4);
    // 200 rather than 201 shows that the restarted server still knows the replay as stored, even
    // when a new player sends it.
    EXPECT_EQ(SubmitRun(SignUp("late"), runs[acknowledged[0].second].code).status, 200);
}

TEST_F(ServerFixture, AFullQueueOrAFailedWorkerAsksToComeBackLater) {
    std::vector<MadeReplay> corpus = CorpusReplays();
    ASSERT_GE(corpus.size(), 13u);
    {
        Start({"--verifiers", "1", "--queue", "1", "--rate-player", "0"});
        Account ann = SignUp("Ann");
        // Sized before the threads start, and each thread writes only its own slot, so no lock is
        // needed; join comes before the reads.
        std::vector<int> statuses(12);
        std::vector<std::string> retryAfter(12);
        std::vector<std::thread> senders;
        for (size_t i = 0; i < 12; ++i) {
            senders.emplace_back([&, i] {
                HttpReply reply = SubmitRun(ann, corpus[i].code);
                statuses[i] = reply.status;
                retryAfter[i] = reply.Header("retry-after");
            });
        }
        for (auto& sender : senders) {
            sender.join();
        }
        int full = 0;
        for (size_t i = 0; i < 12; ++i) {
            EXPECT_TRUE(statuses[i] == 201 || statuses[i] == 503) << statuses[i];
            if (statuses[i] == 503) {
                ++full;
                EXPECT_FALSE(retryAfter[i].empty());
            }
        }
        // Twelve runs arrive together at one verifier with a queue of one. At least one must be
        // turned away, and at most ten may be, which leaves at least two accepted.
        EXPECT_GE(full, 1);
        EXPECT_LE(full, 10);
    }
    // A worker that cannot answer in time is killed and started again; the run is not lost, only late.
    Start({"--verifiers", "1", "--verify-timeout-ms", "1"});
    Account ann = SignUp("Ann");
    // Replay 12 was not among the twelve sent above, so the server cannot answer 200 from a stored
    // run and has to verify it.
    HttpReply failed = SubmitRun(ann, corpus[12].code);
    EXPECT_EQ(failed.status, 503);
    EXPECT_EQ(Text(Json(failed), "error"), "verification failed");
    // A single submission is expected to account for two worker restarts before it is answered as
    // failed.
    EXPECT_NE(Call("GET", "/metrics").body.find("blockhop_verify_worker_restarts_total 2"),
              std::string::npos);
    Start({"--verifiers", "1"});
    // 201 and not 200: the failed attempt stored nothing, so the same replay is still new once the
    // one-millisecond timeout is gone.
    EXPECT_EQ(SubmitRun(ann, corpus[12].code).status, 201);
}

TEST_F(ServerFixture, DaysAndWeeksStartAfreshWhileTheDailyCourseHasItsBoard) {
    // A run on today's course, as the game's daily run plays it.
    std::chrono::year_month_day today{
        std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    // A chrono month or day converts explicitly only to unsigned, hence the double casts.
    // system_clock follows UTC, so this is the UTC date.
    uint64_t seed =
        DailyCourse::SeedFor(int(today.year()), int(unsigned(today.month())), int(unsigned(today.day())));
    std::vector<MadeReplay> daily = MakeReplays(1, seed);
    ASSERT_EQ(daily.size(), 1u);
    // The run can only count for the daily board if it was played on exactly this seed, so that is
    // settled before the server is involved.
    ASSERT_EQ(daily[0].seed, seed);
    Start();
    Account ann = SignUp("Ann");
    HttpReply reply = SubmitRun(ann, daily[0].code);
    ASSERT_EQ(reply.status, 201) << reply.body;
    // Copies the value out, because the parsed reply is a temporary that is gone at the end of
    // this statement and a pointer into it would dangle.
    auto ranks = *Json(reply).Find("ranks");
    EXPECT_EQ(Int(ranks, "daily"), 1);
    EXPECT_EQ(Int(Json(Call("GET", "/v1/leaderboards/daily")), "total"), 1);

    // Eight days on: the day's and the week's boards are empty; the all-time one keeps the run.
    Start({"--clock-offset", std::to_string(8 * 86400)});
    for (const char* board : {"/v1/leaderboards/leaderboard_score?span=day",
                              "/v1/leaderboards/leaderboard_score?span=week", "/v1/leaderboards/daily"}) {
        EXPECT_EQ(Int(Json(Call("GET", board)), "total"), 0) << board;
    }
    EXPECT_EQ(Int(Json(Call("GET", "/v1/leaderboards/leaderboard_score?span=all")), "total"), 1);
}

TEST_F(ServerFixture, GameBotsInTheirOwnDataFoldersPlayAndSeeEachOtherOnTheBoard) {
    Start({"--verifiers", "2"});
    // Each bot is the game itself, played headless by its autoplayer in a data folder of its own,
    // writing the replay of every run it plays.
    struct Bot {
        Account account;
        std::vector<std::string> replays;
    };
    std::vector<Bot> bots(3);
    for (size_t i = 0; i < bots.size(); ++i) {
        std::string data = (folder / ("bot" + std::to_string(i))).string();
        std::string replays = data + "-replays.txt";
        GameProcessSettings quiet;
        quiet.discardOutput = true;
        // The seeds are 31, 38 and 45, so the bots play different runs. A shared seed could give
        // identical replays, and a repeated one would answer 200 where 201 is required below.
        GameProcess game({"--headless", "--autoplay", "--runs", "1", "--seed", std::to_string(31 + 7 * i),
                          "--data-dir", data, "--replay-out", replays},
                         quiet);
        // The replay file is read only after the game has exited with status 0, when it has
        // finished writing. It holds one replay per line, so `--runs 1` must give exactly one.
        ASSERT_EQ(game.WaitBounded(), 0) << game.Errors();
        std::ifstream in(replays);
        for (std::string line; std::getline(in, line);) {
            bots[i].replays.push_back(line);
        }
        ASSERT_EQ(bots[i].replays.size(), 1u);
        bots[i].account = SignUp("bot" + std::to_string(i));
    }
    std::map<std::string, int> best;
    for (const Bot& bot : bots) {
        for (const std::string& replay : bot.replays) {
            HttpReply reply = SubmitRun(bot.account, replay);
            ASSERT_EQ(reply.status, 201) << reply.body;
            best[bot.account.player] =
                std::max<int>(best[bot.account.player], int(Int(Json(reply), "score")));
        }
    }
    auto board = Json(Call("GET", "/v1/leaderboards/leaderboard_score?span=day"));
    ASSERT_EQ(Int(board, "total"), 3);
    // Starts at the largest value so the first entry passes; after that each score may equal the
    // one before it but not exceed it.
    int64_t previous = INT64_MAX;
    for (const auto& entry : board.Find("entries")->items) {
        // A player that sent nothing would be looked up as 0 here, so an unexpected entry with a
        // score fails the comparison.
        EXPECT_EQ(Int(entry, "score"), best[Text(entry, "player")]);
        EXPECT_LE(Int(entry, "score"), previous);
        previous = Int(entry, "score");
        // Each bot loads its own record, as the game does at sign-in, with the rank the board shows.
        auto record =
            Json(Call("GET", "/v1/leaderboards/leaderboard_score/players/" + Text(entry, "player")));
        EXPECT_EQ(Int(record, "rank"), Int(entry, "rank"));
    }
}
