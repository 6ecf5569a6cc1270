/*
 * Keeps players, sessions, runs, records and achievements in one SQLite file, with leaderboards
 * and player names mirrored in memory. Writes to the database go through a single connection under
 * writeMutex_, while lookups lease connections from a pool and so run beside each other and beside
 * the writer. A board is loaded from the records table on first use, and later submissions update
 * that copy once their transaction has committed. Ranking calls are answered from the loaded
 * boards, with names joined from the in-memory map. Where locks nest, writeMutex_ is taken first,
 * and the names and boards locks inside it. Rate buckets live in memory alone and start full after
 * a restart.
 */
#include "server/store/SqliteStorage.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace server {

namespace {

// Run at each start; IF NOT EXISTS leaves present tables as they are, so editing a column here
// does not change a database that already exists. In runs, seq is the rowid and AUTOINCREMENT
// keeps it rising without reuse, which makes it the arrival order, while the UNIQUE id is what
// makes a resubmitted run detectable. The primary key of records allows one row per board and
// player, which the upsert in SubmitRun relies on.
const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  secret_hash BLOB NOT NULL,
  created INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash BLOB PRIMARY KEY,
  player INTEGER NOT NULL,
  expires INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS sessions_expiry ON sessions(expires);
CREATE TABLE IF NOT EXISTS runs (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  id INTEGER NOT NULL UNIQUE,
  player INTEGER NOT NULL,
  code TEXT NOT NULL,
  seed TEXT NOT NULL,
  score INTEGER NOT NULL,
  coins INTEGER NOT NULL,
  ticks INTEGER NOT NULL,
  hash TEXT NOT NULL,
  submitted INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS records (
  board TEXT NOT NULL,
  player INTEGER NOT NULL,
  score INTEGER NOT NULL,
  seq INTEGER NOT NULL,
  run INTEGER NOT NULL,
  PRIMARY KEY (board, player)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS achievements (
  player INTEGER NOT NULL,
  name TEXT NOT NULL,
  run INTEGER NOT NULL,
  granted INTEGER NOT NULL,
  PRIMARY KEY (player, name)
) WITHOUT ROWID;
)sql";

// Ids are 64-bit unsigned; SQLite keeps them as the signed integer of the same bits.
int64_t ToSql(uint64_t id) {
    return int64_t(id);
}
// Undoes ToSql: the id 18446744073709551615 is stored as -1 and comes back unchanged. Sorting or
// comparing ids by size in SQL would therefore not follow their unsigned order.
uint64_t FromSql(int64_t value) {
    return uint64_t(value);
}

// ROW and DONE are how a successful step ends, so they pass along with OK. The message is read
// from the connection, which holds only its latest error, so call this straight after the SQLite
// call it judges.
void Check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        throw StorageError(std::string("store: ") + what + ": " + sqlite3_errmsg(db));
    }
}

// One prepared statement, finalised when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        Check(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr), db, "prepare");
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1, unlike the columns read below, which count from 0. The reference
    // returned lets binds be chained and ended with Step.
    Statement& Bind(int index, int64_t value) {
        Check(sqlite3_bind_int64(stmt_, index, value), db_, "bind");
        return *this;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so a temporary such as
    // std::to_string(run.seed) may be gone by the time the statement is stepped.
    Statement& Bind(int index, std::string_view text) {
        Check(sqlite3_bind_text(stmt_, index, text.data(), int(text.size()), SQLITE_TRANSIENT), db_, "bind");
        return *this;
    }
    Statement& Bind(int index, const SecretHash& hash) {
        Check(sqlite3_bind_blob(stmt_, index, hash.data(), int(hash.size()), SQLITE_TRANSIENT), db_, "bind");
        return *this;
    }
    /// True while a row is there.
    bool Step() {
        // An insert, update or delete without returned rows does all its work in one step and
        // yields false here, so writers ignore the result and ask sqlite3_changes instead. A
        // constraint failure or a lock timeout throws.
        int rc = sqlite3_step(stmt_);
        Check(rc, db_, "step");
        return rc == SQLITE_ROW;
    }
    // Makes the statement ready for another run in a loop. Bindings are cleared to NULL, so each
    // parameter has to be bound again before the next Step.
    void Reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string Text(int column) const {
        // The text call comes before the byte count because it may convert the value, and the
        // count then describes the converted form. A NULL column gives an empty string.
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return text ? std::string(text, size_t(sqlite3_column_bytes(stmt_, column))) : std::string();
    }
    SecretHash Hash(int column) const {
        SecretHash hash{};
        // The length is compared first so that the copy stays within the blob.
        if (sqlite3_column_bytes(stmt_, column) == int(hash.size())) {
            std::copy_n(static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, column)), hash.size(),
                        hash.begin());
        }
        return hash;
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Runs one or more statements separated by semicolons and discards any rows. The error text
// belongs to SQLite, so it is copied into a string before being freed and thrown.
void Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw StorageError(std::string("store: ") + text);
    }
}

sqlite3* OpenConnection(const std::string& path, bool create) {
    sqlite3* db = nullptr;
    // NOMUTEX turns off SQLite's own locking of the connection, so callers must keep two threads
    // from using one at once: writeMutex_ does it for the writer, a lease for each reader.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and has to be
        // closed; it is null only when memory ran out, and closing null does nothing.
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw StorageError("store: cannot open " + path + ": " + message);
    }
    // A statement that meets another connection's lock retries for up to 5000 ms before it fails
    // as busy.
    sqlite3_busy_timeout(db, 5000);
    return db;
}

// Columns are read by position, so the row must come from a query that selects exactly kRunColumns
// in that order. The seed is kept as decimal text and parsed back to an unsigned 64-bit number.
RunRecord ReadRun(const Statement& row) {
    RunRecord run;
    run.sequence = row.Int(0);
    run.id = FromSql(row.Int(1));
    run.player = FromSql(row.Int(2));
    run.code = row.Text(3);
    run.seed = std::stoull(row.Text(4));
    run.score = int(row.Int(5));
    run.coins = int(row.Int(6));
    run.ticks = uint32_t(row.Int(7));
    run.hash = row.Text(8);
    run.submitted = row.Int(9);
    return run;
}

// ReadRun indexes these by position: reorder or insert a column in both places together.
const char* kRunColumns = "seq, id, player, code, seed, score, coins, ticks, hash, submitted";

}  // namespace

// Connections for reads, each used by one thread at a time.
class SqliteStorage::ReadPool {
public:
    explicit ReadPool(std::string path) : path_(std::move(path)) {}
    ~ReadPool() {
        for (sqlite3* db : idle_) {
            sqlite3_close(db);
        }
    }

    // Holds one connection for the length of a scope and hands it back on destruction. Callers
    // declare the lease before their Statement, so the statement is finalised first and the
    // connection returns to the pool with nothing open on it. The pool must outlive its leases.
    class Lease {
    public:
        Lease(ReadPool& pool, sqlite3* db) : pool_(pool), db_(db) {}
        ~Lease() { pool_.Return(db_); }
        sqlite3* get() const { return db_; }

    private:
        ReadPool& pool_;
        sqlite3* db_;
    };

    // Reuses the connection returned last, or opens another when none is idle, so the pool grows
    // to the highest number of leases held at once and never waits for one to be returned. Opening
    // happens after the lock is released, so a slow open does not hold up other threads.
    Lease Take() {
        {
            std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                sqlite3* db = idle_.back();
                idle_.pop_back();
                return Lease(*this, db);
            }
        }
        // Opened without the create flag: the file must already exist, which Open sees to by
        // opening the writer first.
        return Lease(*this, OpenConnection(path_, false));
    }

private:
    void Return(sqlite3* db) {
        std::lock_guard lock(mutex_);
        idle_.push_back(db);
    }

    std::string path_;
    std::mutex mutex_;
    std::vector<sqlite3*> idle_;
};

// Reports failure through `error` and a null result instead of letting StorageError out. The
// writer goes first because it creates the file and the tables the pooled readers need.
std::unique_ptr<SqliteStorage> SqliteStorage::Open(const std::string& dataDir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        error = "cannot create the data folder " + dataDir + ": " + ec.message();
        return nullptr;
    }
    std::string path = (std::filesystem::path(dataDir) / "blockhop-server.db").string();
    std::unique_ptr<SqliteStorage> storage(new SqliteStorage());
    try {
        storage->writer_ = OpenConnection(path, true);
        // In WAL mode readers go on seeing the last committed state while the writer is in a
        // transaction, so reads need no writeMutex_. FULL syncs the log at each commit.
        Exec(storage->writer_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF;");
        Exec(storage->writer_, kSchema);
        storage->readers_ = std::make_unique<ReadPool>(path);
        // All names are loaded up front because Entries looks only in this map; after this,
        // AddPlayer, RenamePlayer and SeedPlayers have to keep it in step with the table.
        Statement names(storage->writer_, "SELECT id, name FROM players");
        while (names.Step()) {
            storage->names_.emplace(FromSql(names.Int(0)), names.Text(1));
        }
    } catch (const StorageError& e) {
        error = e.what();
        return nullptr;
    }
    return storage;
}

SqliteStorage::~SqliteStorage() {
    // The pooled readers close before the writer, leaving it this object's last connection. No
    // lease may still be out, since it would return its handle to a destroyed pool.
    readers_.reset();
    sqlite3_close(writer_);
}

bool SqliteStorage::AddPlayer(const PlayerInfo& player, int64_t now) {
    std::lock_guard lock(writeMutex_);
    Statement insert(writer_,
                     "INSERT INTO players (id, name, secret_hash, created) VALUES (?1, ?2, ?3, ?4) "
                     "ON CONFLICT(id) DO NOTHING");
    insert.Bind(1, ToSql(player.id)).Bind(2, player.name).Bind(3, player.secretHash).Bind(4, now).Step();
    // An id already taken makes the insert do nothing, which shows as zero changed rows. The count
    // belongs to the connection's latest write, so it is read while writeMutex_ is still held.
    if (sqlite3_changes(writer_) == 0) {
        return false;
    }
    // Taken with writeMutex_ still held, so the map sees additions and renames in the same order
    // as the table.
    std::unique_lock names(namesMutex_);
    names_[player.id] = player.name;
    return true;
}

std::optional<PlayerInfo> SqliteStorage::FindPlayer(PlayerId id) {
    auto lease = readers_->Take();
    Statement query(lease.get(), "SELECT name, secret_hash FROM players WHERE id = ?1");
    query.Bind(1, ToSql(id));
    if (!query.Step()) {
        return std::nullopt;
    }
    return PlayerInfo{id, query.Text(0), query.Hash(1)};
}

bool SqliteStorage::RenamePlayer(PlayerId id, std::string_view name) {
    std::lock_guard lock(writeMutex_);
    Statement update(writer_, "UPDATE players SET name = ?2 WHERE id = ?1");
    update.Bind(1, ToSql(id)).Bind(2, name).Step();
    // Zero changed rows means no player has this id. Writing the same name again still counts as a
    // change and returns true.
    if (sqlite3_changes(writer_) == 0) {
        return false;
    }
    std::unique_lock names(namesMutex_);
    names_[id] = std::string(name);
    return true;
}

void SqliteStorage::AddSession(const SecretHash& tokenHash, PlayerId player, int64_t expires) {
    std::lock_guard lock(writeMutex_);
    // Sessions long expired go with each sign-in, a few at a time.
    Statement purge(writer_,
                    "DELETE FROM sessions WHERE token_hash IN "
                    "(SELECT token_hash FROM sessions WHERE expires < ?1 LIMIT 16)");
    purge.Bind(1, expires - 2 * 24 * 3600).Step();
    Statement insert(writer_,
                     "INSERT OR REPLACE INTO sessions (token_hash, player, expires) VALUES (?1, ?2, ?3)");
    insert.Bind(1, tokenHash).Bind(2, ToSql(player)).Bind(3, expires).Step();
}

std::optional<PlayerId> SqliteStorage::FindSession(const SecretHash& tokenHash, int64_t now) {
    auto lease = readers_->Take();
    // The comparison is strict: a session with expires 1000 is found at 999 and no longer at 1000.
    Statement query(lease.get(), "SELECT player FROM sessions WHERE token_hash = ?1 AND expires > ?2");
    query.Bind(1, tokenHash).Bind(2, now);
    if (!query.Step()) {
        return std::nullopt;
    }
    return FromSql(query.Int(0));
}

// Stores a run, its records and its achievements in one transaction, so either all of them are
// kept or none. Sending the same run id again changes nothing and returns the run as first stored,
// with no achievements listed as granted.
SubmitOutcome SqliteStorage::SubmitRun(const RunSubmission& submission, int64_t now) {
    std::lock_guard lock(writeMutex_);
    SubmitOutcome outcome;
    std::string select = std::string("SELECT ") + kRunColumns + " FROM runs WHERE id = ?1";
    // IMMEDIATE takes the database's write lock at once, so no other connection can add the same
    // id between the lookup and the insert.
    Exec(writer_, "BEGIN IMMEDIATE");
    try {
        Statement existing(writer_, select.c_str());
        existing.Bind(1, ToSql(submission.run.id));
        if (existing.Step()) {
            outcome.run = ReadRun(existing);
            Exec(writer_, "COMMIT");
            return outcome;
        }
        const RunRecord& run = submission.run;
        Statement insert(writer_,
                         "INSERT INTO runs (id, player, code, seed, score, coins, ticks, hash, submitted) "
                         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
        insert.Bind(1, ToSql(run.id))
            .Bind(2, ToSql(run.player))
            .Bind(3, run.code)
            .Bind(4, std::to_string(run.seed));
        insert.Bind(5, run.score)
            .Bind(6, run.coins)
            .Bind(7, int64_t(run.ticks))
            .Bind(8, run.hash)
            .Bind(9, now);
        insert.Step();
        outcome.run = run;
        // Read right after the insert: this rowid is the run's seq, and the record rows below
        // carry it as the tie-break.
        outcome.run.sequence = sqlite3_last_insert_rowid(writer_);
        outcome.run.submitted = now;

        // Only a strictly higher score replaces a record: on a tie the earlier run stays.
        Statement record(
            writer_,
            "INSERT INTO records (board, player, score, seq, run) VALUES (?1, ?2, ?3, ?4, ?5) "
            "ON CONFLICT(board, player) DO UPDATE SET score = excluded.score, seq = excluded.seq, "
            "run = excluded.run WHERE excluded.score > records.score");
        std::vector<const BoardKey*> improved;
        for (const BoardKey& board : submission.boards) {
            record.Reset();
            record.Bind(1, board.Text()).Bind(2, ToSql(run.player)).Bind(3, run.score);
            record.Bind(4, outcome.run.sequence).Bind(5, ToSql(run.id)).Step();
            // Zero when the WHERE clause turned the update down. With a record of 40, a run of 40
            // or 35 leaves the row alone and the board is skipped, while 41 replaces it and the
            // board is remembered for the update in memory.
            if (sqlite3_changes(writer_) > 0) {
                improved.push_back(&board);
            }
        }
        Statement grant(writer_,
                        "INSERT INTO achievements (player, name, run, granted) VALUES (?1, ?2, ?3, ?4) "
                        "ON CONFLICT(player, name) DO NOTHING");
        for (const std::string& name : submission.achievements) {
            grant.Reset();
            grant.Bind(1, ToSql(run.player)).Bind(2, name).Bind(3, ToSql(run.id)).Bind(4, now).Step();
            // Only achievements the player did not hold before count as a change, so a repeated
            // name is not reported as granted.
            if (sqlite3_changes(writer_) > 0) {
                outcome.granted.push_back(name);
            }
        }
        Exec(writer_, "COMMIT");
        outcome.stored = true;
        // Boards in memory change only after the commit, so a rolled back run never shows up in a
        // ranking. A board loaded for the first time here is read through another connection,
        // which sees the run only because it is committed; putting the same record again then
        // repeats what was loaded.
        for (const BoardKey* board : improved) {
            Board(*board).Put({run.player, run.score, outcome.run.sequence, run.id});
        }
    } catch (const StorageError&) {
        sqlite3_exec(writer_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return outcome;
}

std::optional<RunRecord> SqliteStorage::FindRun(RunId id) {
    auto lease = readers_->Take();
    std::string select = std::string("SELECT ") + kRunColumns + " FROM runs WHERE id = ?1";
    Statement query(lease.get(), select.c_str());
    query.Bind(1, ToSql(id));
    if (!query.Step()) {
        return std::nullopt;
    }
    return ReadRun(query);
}

// Finds the board in memory or builds it from the records table. If a loader read the table just
// before a run was committed, the run still arrives: SubmitRun calls this after its commit and
// puts the record into whichever copy the map kept. The reference outlives the lock and stays good
// until boards_ is cleared.
RankBoard& SqliteStorage::Board(const BoardKey& key) {
    std::string text = key.Text();
    {
        std::shared_lock lock(boardsMutex_);
        auto it = boards_.find(text);
        if (it != boards_.end()) {
            return *it->second;
        }
    }
    // Loaded outside the lock, so boards load side by side; a board loaded twice keeps the first.
    auto board = std::make_unique<RankBoard>();
    {
        auto lease = readers_->Take();
        Statement query(lease.get(), "SELECT player, score, seq, run FROM records WHERE board = ?1");
        query.Bind(1, text);
        while (query.Step()) {
            board->Put({FromSql(query.Int(0)), int(query.Int(1)), query.Int(2), FromSql(query.Int(3))});
        }
    }
    std::unique_lock lock(boardsMutex_);
    // try_emplace leaves a board that another thread stored meanwhile in place and returns it, so
    // callers end up sharing one copy.
    return *boards_.try_emplace(text, std::move(board)).first->second;
}

// Turns consecutive board records into entries, numbering them upwards from firstRank. A player
// missing from the name map gets an empty name instead of being dropped, so the ranks stay
// unbroken.
std::vector<BoardEntry> SqliteStorage::Entries(int64_t firstRank,
                                               const std::vector<RankBoard::Record>& records) const {
    std::vector<BoardEntry> entries;
    entries.reserve(records.size());
    std::shared_lock lock(namesMutex_);
    for (const RankBoard::Record& record : records) {
        auto name = names_.find(record.player);
        entries.push_back({firstRank++, record.player, name == names_.end() ? std::string() : name->second,
                           record.score, record.run});
    }
    return entries;
}

BoardPage SqliteStorage::Top(const BoardKey& board, int64_t offset, int64_t limit) {
    BoardPage page;
    // Offsets count from 0 and ranks from 1: an offset of 20 with a limit of 10 gives ranks 21 to
    // 30 on a board long enough.
    page.entries = Entries(offset + 1, Board(board).Page(offset, limit, page.total));
    return page;
}

BoardPage SqliteStorage::Around(const BoardKey& board, PlayerId player, int64_t radius) {
    BoardPage page;
    int64_t firstRank = 0;
    // Kept as a statement of its own because it fills firstRank, which Entries needs; inside one
    // call the order in which the arguments are evaluated would not be fixed.
    std::vector<RankBoard::Record> records = Board(board).Around(player, radius, firstRank, page.total);
    page.entries = Entries(firstRank, records);
    return page;
}

std::optional<BoardEntry> SqliteStorage::Record(const BoardKey& board, PlayerId player) {
    auto found = Board(board).Find(player);
    if (!found) {
        return std::nullopt;
    }
    // One record in gives exactly one entry out, so front() has something to return.
    return Entries(found->first, {found->second}).front();
}

void SqliteStorage::Warm(const BoardKey& board) {
    // Loading is the side effect wanted here; the reference is dropped.
    Board(board);
}

std::vector<Achievement> SqliteStorage::Achievements(PlayerId player) {
    auto lease = readers_->Take();
    // One run's achievements share a grant time, so the name settles their order and the list
    // comes out the same on each call.
    Statement query(lease.get(),
                    "SELECT name, run, granted FROM achievements WHERE player = ?1 ORDER BY granted, name");
    query.Bind(1, ToSql(player));
    std::vector<Achievement> achievements;
    while (query.Step()) {
        achievements.push_back({query.Text(0), FromSql(query.Int(1)), query.Int(2)});
    }
    return achievements;
}

// A token bucket per key: it refills at perSecond up to burst, and each allowed call takes one
// token. A refused call takes nothing and is told how many whole seconds to wait, at least 1.
RateDecision SqliteStorage::TakeRate(std::string_view key, double perSecond, double burst, double now) {
    std::lock_guard lock(ratesMutex_);
    if (rates_.size() > 100000) {
        // Buckets that have refilled hold nothing worth keeping.
        std::erase_if(rates_, [&](const auto& item) {
            // A bucket that would be full by now acts just like the new one a later call would
            // create, so dropping it changes no decision. The sweep runs only above 100000 keys,
            // to spare ordinary calls the full scan.
            return item.second.tokens + (now - item.second.at) * perSecond >= burst;
        });
    }
    auto [it, added] = rates_.try_emplace(std::string(key), Bucket{burst, now});
    Bucket& bucket = it->second;
    // A new bucket has no time elapsed and stays at burst. With a burst of 5, a bucket holding 4
    // that has rested 10 seconds at 0.5 per second would reach 9 and is cut to 5.
    bucket.tokens = std::min(burst, bucket.tokens + (now - bucket.at) * perSecond);
    bucket.at = now;
    if (bucket.tokens >= 1.0) {
        bucket.tokens -= 1.0;
        return {true, 0};
    }
    // The missing part of a token divided by the rate, rounded up: with 0.25 tokens at 0.1 per
    // second, 0.75 / 0.1 = 7.5 gives 8 seconds.
    return {false, std::max(1, int(std::ceil((1.0 - bucket.tokens) / perSecond)))};
}

// Fills the tables in a single transaction, which spares a commit per player. There is no conflict
// clause, so one id already present undoes the whole batch. scores is read by the index of the
// player and must be at least as long as players.
void SqliteStorage::SeedPlayers(const std::vector<PlayerInfo>& players, const std::vector<int>& scores,
                                const std::vector<BoardKey>& boards, int64_t now) {
    std::lock_guard lock(writeMutex_);
    Exec(writer_, "BEGIN IMMEDIATE");
    try {
        Statement player(writer_,
                         "INSERT INTO players (id, name, secret_hash, created) VALUES (?1, ?2, ?3, ?4)");
        // The player's id serves as the run's id too, and the record names it again through ?2:
        // player 7 gets run 7, and a record on each board that points to run 7.
        Statement run(writer_,
                      "INSERT INTO runs (id, player, code, seed, score, coins, ticks, hash, submitted) "
                      "VALUES (?1, ?1, '', '0', ?2, 0, 0, '', ?3)");
        Statement record(writer_,
                         "INSERT INTO records (board, player, score, seq, run) VALUES (?1, ?2, ?3, ?4, ?2)");
        for (size_t i = 0; i < players.size(); ++i) {
            player.Reset();
            player.Bind(1, ToSql(players[i].id))
                .Bind(2, players[i].name)
                .Bind(3, players[i].secretHash)
                .Bind(4, now);
            player.Step();
            run.Reset();
            run.Bind(1, ToSql(players[i].id)).Bind(2, scores[i]).Bind(3, now).Step();
            int64_t sequence = sqlite3_last_insert_rowid(writer_);
            for (const BoardKey& board : boards) {
                record.Reset();
                record.Bind(1, board.Text())
                    .Bind(2, ToSql(players[i].id))
                    .Bind(3, scores[i])
                    .Bind(4, sequence)
                    .Step();
            }
        }
        Exec(writer_, "COMMIT");
        Exec(writer_, "PRAGMA synchronous=FULL");
    } catch (const StorageError&) {
        sqlite3_exec(writer_, "ROLLBACK", nullptr, nullptr, nullptr);
        Exec(writer_, "PRAGMA synchronous=FULL");
        throw;
    }
    std::unique_lock names(namesMutex_);
    for (const PlayerInfo& p : players) {
        names_[p.id] = p.name;
    }
    std::unique_lock boardsLock(boardsMutex_);
    // Dropping the loaded boards makes the next use of each read the new records from the table,
    // in place of putting every seeded record into memory here.
    boards_.clear();
}

}  // namespace server
