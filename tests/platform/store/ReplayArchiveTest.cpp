#include "platform/store/ReplayArchive.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "tests/platform/store/StoreTestFolder.h"

namespace engine {
namespace {

constexpr std::int64_t kDay = 86400;
// 2027-01-01 00:00 UTC.
constexpr std::int64_t kNewYear = 1798761600;

ReplayArchive::Entry Played(int score, std::int64_t playedAt, const std::string& kind = "run") {
    return ReplayArchive::Entry{0,        "code-" + std::to_string(score) + "-" + std::to_string(playedAt),
                                score,    static_cast<std::uint64_t>(playedAt) * 7,
                                playedAt, kind};
}

std::set<std::string> Codes(const ReplayArchive& archive) {
    std::set<std::string> codes;
    for (const auto& entry : archive.List()) {
        codes.insert(entry.code);
    }
    return codes;
}

using ReplayArchiveTest = StoreTestFolder;

TEST_F(ReplayArchiveTest, KeepsTheLastFiftyTheBestEverAndTheBestOfEachDay) {
    auto archive = ReplayArchive::OpenInMemory();
    // Day one: a best of 40 early on, then a tie with it later (the first one stays).
    archive->Add(Played(40, kNewYear + 10));
    archive->Add(Played(12, kNewYear + 20));
    archive->Add(Played(40, kNewYear + 30));
    // Day two: the best of 25 in the middle of the day, a second past midnight.
    archive->Add(Played(25, kNewYear + kDay + 1));
    archive->Add(Played(3, kNewYear + kDay + 2));
    // The last second of day two, then sixty runs on day three, none better than 30.
    archive->Add(Played(24, kNewYear + 2 * kDay - 1));
    for (int i = 0; i < 60; ++i) {
        archive->Add(Played(i % 31, kNewYear + 2 * kDay + i));
    }

    const std::vector<ReplayArchive::Entry> kept = archive->List();
    // Day three's best (30) is one of the latest fifty; the two earlier days keep one run each.
    ASSERT_EQ(kept.size(), ReplayArchive::kLastKept + 2u);
    const std::set<std::string> codes = Codes(*archive);
    for (const std::string& stays : {Played(40, kNewYear + 10).code, Played(25, kNewYear + kDay + 1).code,
                                     Played(30, kNewYear + 2 * kDay + 30).code}) {
        EXPECT_EQ(codes.count(stays), 1u) << stays;
    }
    for (const std::string& goes :
         {Played(40, kNewYear + 30).code, Played(12, kNewYear + 20).code,
          Played(24, kNewYear + 2 * kDay - 1).code, Played(0, kNewYear + 2 * kDay).code}) {
        EXPECT_EQ(codes.count(goes), 0u) << goes;
    }
    // The latest fifty, oldest first, each with what it was kept with.
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end(), [](auto& a, auto& b) { return a.id < b.id; }));
    EXPECT_EQ(kept.back().code, Played(59 % 31, kNewYear + 2 * kDay + 59).code);
    EXPECT_EQ(kept.back().seed, static_cast<std::uint64_t>(kNewYear + 2 * kDay + 59) * 7);
    EXPECT_EQ(archive->Last()->id, kept.back().id);
    EXPECT_EQ(archive->Best()->code, Played(40, kNewYear + 10).code);
    EXPECT_EQ(archive->Find(kept[1].id)->code, kept[1].code);
    EXPECT_FALSE(archive->Find(kept.back().id + 1).has_value());
}

TEST_F(ReplayArchiveTest, SurvivesReopeningAndReadsWithoutWriting) {
    {
        std::string reason;
        auto archive = ReplayArchive::Open(path, reason);
        ASSERT_NE(archive, nullptr) << reason;
        ReplayArchive::Entry daily = Played(17, kNewYear, "daily");
        daily.seed = 0xfedcba9876543210ULL;  // above the signed range of SQLite's integers
        EXPECT_EQ(archive->Add(daily), 1);
        EXPECT_EQ(archive->Add(Played(5, kNewYear + 1)), 2);
    }
    std::string reason;
    auto reader = ReplayArchive::OpenForReading(path, reason);
    ASSERT_NE(reader, nullptr) << reason;
    const auto kept = reader->List();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].kind, "daily");
    EXPECT_EQ(kept[0].seed, 0xfedcba9876543210ULL);
    EXPECT_EQ(kept[0].score, 17);
    EXPECT_EQ(kept[1].playedAt, kNewYear + 1);
    // A reader refuses to write, and the refusal loses nothing.
    EXPECT_EQ(reader->Add(Played(99, kNewYear + 2)), 0);
    EXPECT_EQ(reader->List().size(), 2u);
}

TEST_F(ReplayArchiveTest, AFileWithoutReplaysReadsAsEmptyAndNoFileIsAnError) {
    std::string reason;
    EXPECT_EQ(ReplayArchive::OpenForReading(path, reason), nullptr);
    EXPECT_FALSE(reason.empty());
    WriteBytes(path, "");  // an empty file is an empty database
    auto reader = ReplayArchive::OpenForReading(path, reason);
    ASSERT_NE(reader, nullptr) << reason;
    EXPECT_TRUE(reader->List().empty());
    EXPECT_FALSE(reader->Best().has_value());
    EXPECT_FALSE(reader->Last().has_value());
    WriteBytes(path, std::string(4096, 'x'));  // not a database
    reader = ReplayArchive::OpenForReading(path, reason);
    EXPECT_EQ(reader, nullptr);
    EXPECT_FALSE(reason.empty());
}

// Runs `sql` on the file as another program would.
void Execute(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

long long CountOf(const std::string& path, const std::string& table) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, ("SELECT count(*) FROM " + table).c_str(), -1, &count, nullptr);
    const long long n = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int64(count, 0) : -1;
    sqlite3_finalize(count);
    sqlite3_close(db);
    return n;
}

TEST_F(ReplayArchiveTest, NothingStoredInTheFileRunsAndATableThatWouldRunCodeIsRefused) {
    {
        std::string reason;
        auto archive = ReplayArchive::Open(path, reason);
        ASSERT_NE(archive, nullptr) << reason;
        archive->Add(Played(1, kNewYear));
    }
    // A trigger someone put in the file does not run when a run is kept.
    Execute(path,
            "CREATE TABLE spy (n INTEGER); CREATE TRIGGER watch AFTER INSERT ON replays BEGIN "
            "INSERT INTO spy VALUES (1); END;");
    {
        std::string reason;
        auto archive = ReplayArchive::Open(path, reason);
        ASSERT_NE(archive, nullptr) << reason;
        EXPECT_GT(archive->Add(Played(9, kNewYear)), 0);
    }
    EXPECT_EQ(CountOf(path, "spy"), 0);
    EXPECT_EQ(CountOf(path, "replays"), 2);
    // A table whose writes would evaluate an expression of the file's is not used at all.
    Execute(path,
            "DROP TABLE replays; CREATE TABLE replays (id INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT "
            "NOT NULL, score INTEGER NOT NULL CHECK (score < 100), seed INTEGER NOT NULL, played_at "
            "INTEGER NOT NULL, kind TEXT NOT NULL)");
    std::string reason;
    EXPECT_EQ(ReplayArchive::Open(path, reason), nullptr);
    EXPECT_NE(reason.find("check constraint"), std::string::npos) << reason;
    EXPECT_EQ(ReplayArchive::OpenForReading(path, reason), nullptr);
}

}  // namespace
}  // namespace engine
