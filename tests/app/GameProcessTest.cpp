/*
 * Starts the built game as a separate process and checks what only a whole process can show: exit
 * codes, signals, standard error, the files it leaves and how it gets on with other programs. A
 * test takes a folder from Dir, runs the game on it and then inspects the results with helpers
 * that read the files directly, not through the game. StoreWriter stands in for another program by
 * holding the store's write lock. Before sending a quit signal, a test waits until the game
 * catches it or has printed a line.
 */
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "tests/support/GameFixture.h"
#include "tests/support/GameProcess.h"
#include "tests/support/SmallDisk.h"

namespace {

// Reads the number behind the first occurrence of the key, skipping its name, two quotes and a
// colon. A missing key gives -1. Later occurrences are ignored, so output of several runs goes
// through MaxBest instead.
int Field(const std::string& json, const std::string& key) {
    const auto at = json.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::stoi(json.substr(at + key.size() + 3));
}

// The highest "best" among the bot's lines in `text`.
int MaxBest(const std::string& text) {
    // Starting from -1 makes text without any such line give the same answer as Field does for a
    // missing key.
    int best = -1;
    for (auto at = text.find("\"best\":"); at != std::string::npos; at = text.find("\"best\":", at + 1)) {
        // 7 is the length of the quoted word and its colon. Lines with 3, 5 and 4 leave best at 5.
        best = std::max(best, std::stoi(text.substr(at + 7)));
    }
    return best;
}

int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    // The search resumes one character after each match, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Binary mode keeps each byte as it is. A file that cannot be opened gives an empty string, so
// callers notice it through a failed size or signature check.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stored integer, read straight from the file with SQLite; -1 when absent.
long long StoredInt(const std::string& folder, const std::string& key) {
    sqlite3* db = nullptr;
    long long value = -1;
    // Read-only, so that asking about a folder without a store does not create one. The answer is
    // then -1.
    if (sqlite3_open_v2((folder + "/settings.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &select, nullptr);
        // Binding the key keeps it out of the SQL text, so it may contain any character.
        // SQLITE_TRANSIENT makes SQLite take its own copy.
        sqlite3_bind_text(select, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(select) == SQLITE_ROW) {
            value = sqlite3_column_int64(select, 0);
        }
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return value;
}

// Gives "ok" for a sound database, otherwise the first fault found or SQLite's error message. The
// store is opened for writing because a killed game can leave a log behind that SQLite has to
// recover, but without the flag that would create a missing file.
std::string IntegrityOf(const std::string& folder) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2((folder + "/settings.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
        // The text belongs to the statement, so it is copied into verdict before the statement is
        // finalized.
        verdict = sqlite3_step(check) == SQLITE_ROW
                      ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0))
                      : sqlite3_errmsg(db);
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return verdict;
}

// A WAV file whose header's data size is exactly what follows the header.
void ExpectWavMatchesItsHeader(const std::string& path) {
    const std::string bytes = ReadAll(path);
    // Ends this helper before the fixed offsets below could reach past a short file. The calling
    // test carries on, with the failure recorded.
    ASSERT_GE(bytes.size(), 44u) << path;
    // WAV numbers are little-endian: the bytes 0, 1, 0, 0 give 256. Each byte goes through
    // unsigned char first, because a plain char of 0x80 or more could be negative and would spread
    // ones over the higher bits.
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // The number at 40 counts the sound data after the 44 header bytes, and the one at 4 counts
    // all that follows itself. A file of 1044 bytes must hold 1000 and 1036.
    EXPECT_EQ(u32(40), bytes.size() - 44) << path;
    EXPECT_EQ(u32(4), bytes.size() - 8) << path;
    EXPECT_EQ(u32(40) % 4, 0u) << "whole stereo frames";
}

class GameProcessTest : public ::testing::Test {
protected:
    // A game that runs without privileges must be able to pass through the temporary folder to
    // reach its own.
    void SetUp() override { ::chmod(folder.Path().c_str(), 0755); }
    std::string Dir(const std::string& name) const { return folder.Path() + "/" + name; }
    TempFolder folder;
};

TEST_F(GameProcessTest, QuitSignalsEndEveryModeCleanlyWithTheConventionalStatus) {
    const struct {
        const char* mode;
        std::vector<std::string> args;
    } modes[] = {
        {"headless", {"--headless", "--autoplay", "--runs", "100000"}},
        {"headless, recording", {"--headless", "--autoplay", "--runs", "100000", "--audio-out", "run.wav"}},
        {"window", {"--autoplay", "--runs", "100000", "--screenshot", "last.png"}},
    };
    int row = 0;
    for (const auto& mode : modes) {
        for (const auto& [signal, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
            SCOPED_TRACE(std::string(mode.mode) + ", signal " + std::to_string(signal));
            const std::string dir = Dir("signal" + std::to_string(++row));
            std::filesystem::create_directories(dir);
            std::vector<std::string> args = mode.args;
            for (std::string& arg : args) {
                // An argument with a dot is an output file and is moved into this row's folder, so
                // run.wav becomes dir/run.wav. The flags and numbers in the table contain no dot.
                if (arg.find('.') != std::string::npos) {
                    arg = dir + "/" + arg;
                }
            }
            args.insert(args.end(), {"--data-dir", dir});
            GameProcessSettings quiet;
            // Nothing here reads what these long games print, so it is thrown away.
            quiet.discardOutput = true;
            GameProcess game(args, quiet);
            // A signal that came before the game had its handler in place would end it the default
            // way, without the clean close that is checked below.
            ASSERT_TRUE(game.WaitUntilCatching(signal)) << game.Errors();
            game.Signal(signal);
            const int code = game.WaitBounded();
            const std::string errors = game.Errors();
            // A machine without a display cannot open a window, which is no fault of the signal
            // handling. The break leaves the signal loop, so the second signal is not tried
            // either.
            if (std::string(mode.mode) == "window" &&
                errors.find("no window could be opened") != std::string::npos) {
                std::printf("skipped the window rows: this machine opens no window (%s)\n", errors.c_str());
                break;
            }
            // The statuses are 128 plus the signal's number: 130 for SIGINT, which is 2, and 143
            // for SIGTERM, which is 15.
            EXPECT_EQ(code, status) << errors;
            EXPECT_EQ(errors.find("store:"), std::string::npos) << errors;
            // Closed cleanly: the log was folded back into the file and the folder is free again.
            EXPECT_FALSE(std::filesystem::exists(dir + "/settings.db-wal"));
            EXPECT_EQ(RunGameProcess({"prefs", "set", "K", "1", "--data-dir", dir}).code, 0);
            // The mode's name is tested as well as the file, so that a recording that was never
            // made fails the check and is not passed over.
            if (std::filesystem::exists(dir + "/run.wav") ||
                std::string(mode.mode).find("recording") != std::string::npos) {
                ExpectWavMatchesItsHeader(dir + "/run.wav");
            }
            if (std::string(mode.mode) == "window") {
                // A PNG file begins with a byte that is not a letter, followed by these three, so
                // the comparison starts at byte 1.
                EXPECT_EQ(ReadAll(dir + "/last.png").substr(1, 3), "PNG");
            }
        }
    }
}

// SDL2 and the fifty libraries it brings are the game's to load, on the worker that prepares a window:
// a window's run loads it itself (never as a library the program needs at its start), a headless run
// that opens no window or sound device never does.
TEST_F(GameProcessTest, SdlIsLoadedByTheGameForAWindowAndNeverForAHeadlessRun) {
    const struct {
        const char* mode;
        std::vector<std::string> args;
        bool loaded;
    } modes[] = {
        {"headless", {"--headless", "--frames", "2"}, false},
        {"window", {"--frames", "2"}, true},
    };
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.mode);
        std::vector<std::string> args = mode.args;
        args.insert(args.end(), {"--data-dir", Dir(std::string("sdl-") + mode.mode)});
        // The loader's own account of every library it maps, on standard error.
        ::setenv("LD_DEBUG", "files", 1);
        // The game inherits LD_DEBUG from this process. It is removed right after the run so that
        // later games do not fill their error output with the loader's report.
        const GameRun run = RunGameProcess(args);
        ::unsetenv("LD_DEBUG");
        // Only the start of the output is shown on failure, since the loader writes about each
        // library it maps.
        EXPECT_EQ(run.code, 0) << run.err.substr(0, 2000);
        const auto at = run.err.find("file=libSDL2-2.0.so.0 ");
        EXPECT_EQ(at != std::string::npos, mode.loaded);
        if (at != std::string::npos) {
            const std::string line = run.err.substr(at, run.err.find('\n', at) - at);
            // The loader words it this way for a library opened with dlopen. One linked into the
            // program would be listed as needed by it, and would then be loaded in headless runs
            // too.
            EXPECT_NE(line.find("dynamically loaded by"), std::string::npos) << line;
        }
    }
}

TEST_F(GameProcessTest, ASecondGameOnTheSameFolderIsRefusedAndPrefsMayOnlyRead) {
    const std::string dir = Dir("shared");
    GameProcess first({"--headless", "--autoplay", "--runs", "100000", "--stop-at", "3", "--data-dir", dir});
    std::string line;
    // A finished run proves that the first game is up and has the folder, so the second one cannot
    // win it by starting faster.
    ASSERT_TRUE(first.ReadLine(line)) << first.Errors();

    const GameRun second = RunGameProcess({"--headless", "--autoplay", "--runs", "3", "--data-dir", dir});
    EXPECT_EQ(second.code, 1);
    EXPECT_EQ(second.out, "");
    EXPECT_NE(second.err.find("another game is using " + dir), std::string::npos) << second.err;
    // Both commands that change the store are tried against the running game. The two that only
    // read it, list and get, must succeed below.
    for (const std::vector<std::string>& change : {std::vector<std::string>{"set", "HIGHSCORE", "0"},
                                                   std::vector<std::string>{"delete", "HIGHSCORE"}}) {
        std::vector<std::string> args = {"prefs"};
        args.insert(args.end(), change.begin(), change.end());
        args.insert(args.end(), {"--data-dir", dir});
        const GameRun prefs = RunGameProcess(args);
        EXPECT_EQ(prefs.code, 1) << change[0];
        EXPECT_NE(prefs.err.find("quit the game before changing its settings"), std::string::npos)
            << prefs.err;
    }
    const GameRun list = RunGameProcess({"prefs", "list", "--data-dir", dir});
    EXPECT_EQ(list.code, 0) << list.err;
    EXPECT_NE(list.out.find("HIGHSCORE="), std::string::npos) << list.out;
    EXPECT_EQ(RunGameProcess({"prefs", "get", "HIGHSCORE", "--data-dir", dir}).code, 0);

    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(), 143) << first.Errors();
    // The first game kept playing until the signal, so its best is the higher of the line already
    // read and whatever it printed later. The store must hold exactly that.
    EXPECT_EQ(StoredInt(dir, "HIGHSCORE"), std::max(Field(line, "best"), MaxBest(first.RestOfOutput())));
}

TEST_F(GameProcessTest, TwoFirstLaunchesAtOnceNeverPlayWithoutSaving) {
    // Which game gets to the new folder first is a matter of timing, so several pairs are started,
    // each on a folder of its own.
    for (int pair = 0; pair < 5; ++pair) {
        SCOPED_TRACE("pair " + std::to_string(pair));
        const std::string dir = Dir("new" + std::to_string(pair));
        const std::vector<std::string> args = {"--headless", "--frames", "5", "--data-dir", dir};
        GameProcess a(args);
        GameProcess b(args);
        int played = 0;
        for (GameProcess* game : {&a, &b}) {
            const int code = game->Wait();
            const std::string errors = game->Errors();
            // Neither game may complain about the store: a launch that lost the race has to be
            // refused, not left to play without saving.
            EXPECT_EQ(errors.find("store:"), std::string::npos) << errors;
            if (code == 0) {
                ++played;
            } else {
                EXPECT_EQ(code, 1);
                EXPECT_NE(errors.find("another game is using"), std::string::npos) << errors;
            }
        }
        // Both games may have played, if the first had finished its five frames before the second
        // asked for the folder. At least one must have.
        EXPECT_GE(played, 1);
        EXPECT_EQ(IntegrityOf(dir), "ok");
    }
}

// Holds the store's write lock from this process, as another program with the file open would.
class StoreWriter {
public:
    explicit StoreWriter(const std::string& folder) {
        sqlite3_open((folder + "/settings.db").c_str(), &db_);
        // BEGIN IMMEDIATE takes the write lock at once and not at the first write. No busy timeout
        // is set, so a store that is in use leaves locked_ false, which the tests assert on.
        locked_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~StoreWriter() {
        Release();
        sqlite3_close(db_);
    }
    bool Locked() const { return locked_; }
    // Does its work once only, so a test may release the lock early and the destructor can still
    // call it.
    void Release() {
        if (locked_) {
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
            locked_ = false;
        }
    }

private:
    sqlite3* db_ = nullptr;
    bool locked_ = false;
};

TEST_F(GameProcessTest, ALockedStoreKeepsValuesPendingAndSavesThemOnceReleased) {
    const std::string dir = Dir("locked");
    // Makes the store beforehand, so that the writer below has a real file to lock and the game
    // has a value to replace.
    ASSERT_EQ(RunGameProcess({"prefs", "set", "HIGHSCORE", "0", "--data-dir", dir}).code, 0);
    StoreWriter other(dir);
    ASSERT_TRUE(other.Locked());
    GameProcess game({"--headless", "--autoplay", "--runs", "2", "--stop-at", "5", "--data-dir", dir});
    std::string first;
    // The first run has ended while the lock was still held, so its values had to wait in the
    // game's memory. Releasing the lock any sooner would leave nothing to test.
    ASSERT_TRUE(game.ReadLine(first)) << game.Errors();
    other.Release();
    const std::string second = game.RestOfOutput();
    EXPECT_EQ(game.Wait(), 0) << game.Errors();
    // A single report is expected, although two runs had values to save.
    EXPECT_EQ(CountOf(game.Errors(), "store: could not write"), 1) << game.Errors();
    EXPECT_EQ(StoredInt(dir, "HIGHSCORE"), std::max(Field(first, "best"), MaxBest(second)));
}

// While the first signal is honoured (here the exit's save waits a second on a store another program
// holds), a second one ends the game at once, the default way.
TEST_F(GameProcessTest, ASecondQuitSignalEndsTheGameAtOnce) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE("signal " + std::to_string(signal));
        const std::string dir = Dir("twice" + std::to_string(signal));
        ASSERT_EQ(RunGameProcess({"prefs", "set", "HIGHSCORE", "0", "--data-dir", dir}).code, 0);
        StoreWriter other(dir);
        ASSERT_TRUE(other.Locked());
        GameProcessSettings quiet;
        quiet.discardOutput = true;
        GameProcess game({"--headless", "--autoplay", "--runs", "100000", "--data-dir", dir}, quiet);
        ASSERT_TRUE(game.WaitUntilCatching(signal)) << game.Errors();
        game.Signal(signal);
        // The second signal must wait for this: sent too soon, it would be caught like the first
        // one and prove nothing.
        EXPECT_TRUE(game.WaitUntilNoLongerCatching(signal)) << "the first signal leaves the second to end it";
        game.Signal(signal);
        EXPECT_EQ(game.WaitBounded(), 128 + signal) << game.Errors();
        // The code alone cannot tell the two ways out apart, because a clean exit on the signal
        // also gives 128 plus its number. Only this check shows that the signal itself ended the
        // process.
        EXPECT_TRUE(game.EndedBySignal()) << game.Errors();
    }
}

TEST_F(GameProcessTest, AStoreLockedToTheEndIsReportedValueByValueAndExitsNonZero) {
    const std::string dir = Dir("locked");
    ASSERT_EQ(RunGameProcess({"prefs", "set", "HIGHSCORE", "0", "--data-dir", dir}).code, 0);
    StoreWriter other(dir);
    ASSERT_TRUE(other.Locked());
    const GameRun run =
        RunGameProcess({"--headless", "--autoplay", "--runs", "1", "--stop-at", "5", "--data-dir", dir});
    EXPECT_EQ(run.code, 1);
    const int best = Field(run.out, "best");
    // With a best of 0 or -1 there would be no new record to lose, and the message checked below
    // would not be due.
    ASSERT_GT(best, 0) << run.out;
    EXPECT_EQ(CountOf(run.err, "store: not saved to " + dir + "/settings.db (database is locked): "), 1)
        << run.err;
    EXPECT_NE(run.err.find("HIGHSCORE=" + std::to_string(best)), std::string::npos) << run.err;
    other.Release();
    // Still the 0 stored at the start, so the game's report of a lost value was true.
    EXPECT_EQ(StoredInt(dir, "HIGHSCORE"), 0);
}

TEST_F(GameProcessTest, AReadOnlyFolderShowsTheStoredProgressAndSaysItWillNotBeSaved) {
    const std::string dir = Dir("readonly");
    ASSERT_EQ(RunGameProcess({"prefs", "set", "HIGHSCORE", "500", "--data-dir", dir}).code, 0);
    ASSERT_EQ(RunGameProcess({"prefs", "set", "QUILLO_COINS", "7", "--data-dir", dir}).code, 0);
    ::chmod((dir + "/settings.db").c_str(), 0444);
    ::chmod(dir.c_str(), 0555);
    // Root ignores permission bits, so without this the folder would not be read-only for the game
    // at all.
    GameProcessSettings user;
    user.dropPrivileges = true;

    const GameRun list = RunGameProcess({"prefs", "list", "--data-dir", dir}, user);
    EXPECT_EQ(list.code, 0) << list.err;
    EXPECT_EQ(list.out, "HIGHSCORE=500\nQUILLO_COINS=7\n");
    const GameRun set = RunGameProcess({"prefs", "set", "HIGHSCORE", "1", "--data-dir", dir}, user);
    EXPECT_EQ(set.code, 1);
    EXPECT_NE(set.err.find("cannot be changed"), std::string::npos) << set.err;

    const GameRun run = RunGameProcess(
        {"--headless", "--autoplay", "--runs", "1", "--stop-at", "3", "--data-dir", dir}, user);
    EXPECT_EQ(CountOf(run.err, "progress will not be saved"), 1) << run.err;
    // The run stops at 3, so a best of 500 shows that the stored progress was loaded from the
    // read-only folder.
    EXPECT_EQ(Field(run.out, "best"), 500) << run.out;
    EXPECT_EQ(run.code, 1) << "the run's coins were not saved";
    EXPECT_NE(run.err.find("QUILLO_COINS="), std::string::npos) << run.err;
    ::chmod(dir.c_str(), 0755);
    // Neither the refused prefs command, which asked for 1, nor the run has touched the stored
    // best.
    EXPECT_EQ(StoredInt(dir, "HIGHSCORE"), 500);
}

TEST_F(GameProcessTest, OutputPathsAreCheckedBeforeTheRunStarts) {
    // A plain file where a folder is needed: nothing can be created below it, so the frames folder
    // in the last case is impossible even for root.
    const std::string file = Dir("plain-file");
    std::ofstream(file) << "x";
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--screenshot", Dir("missing/shot.png")},
         "cannot write the screenshot to " + Dir("missing/shot.png")},
        {{"--audio-out", folder.Path()},
         "cannot write the recording to " + folder.Path() + ": it is a folder"},
        {{"--screenshot-every", "2", file + "/frames"}, "cannot write frames into " + file + "/frames"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = {"--headless", "--autoplay", "--frames", "4", "--data-dir", Dir("d")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const GameRun run = RunGameProcess(args);
        // Status 2 with nothing printed means that the command was turned down before any run was
        // played. Faults met later, while writing, end with 1 in the test after this one.
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(CountOf(run.err, c.message), 1) << run.err;
        // Exactly one newline, so the refusal is a single line with no other complaints around it.
        EXPECT_EQ(CountOf(run.err, "\n"), 1) << run.err;
    }
    // The counterpart: missing folders on the way to the frames are created. Of four frames with
    // every second one kept, the last picture is number 4.
    const GameRun frames = RunGameProcess({"--headless", "--frames", "4", "--screenshot-every", "2",
                                           Dir("new/frames"), "--data-dir", Dir("d")});
    EXPECT_EQ(frames.code, 0) << frames.err;
    EXPECT_TRUE(std::filesystem::exists(Dir("new/frames/frame_000004.png")));
}

TEST_F(GameProcessTest, PicturesAndRecordingsTheDiskRefusesAreReportedAndExitNonZero) {
    // /dev/full can be opened but fails each write, so these paths get through the check at the
    // start and the fault only appears while writing.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--screenshot", "/dev/full"}, "render: cannot write /dev/full: No space left on device"},
        {{"--audio-out", "/dev/full"},
         "audio: the recording /dev/full cannot be written: No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = {"--headless", "--frames", "3", "--data-dir", Dir("d")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const GameRun run = RunGameProcess(args);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(CountOf(run.err, c.message), 1) << run.err;
    }
    // A recording that outgrows what the disk allows stops there, whole and with a true header.
    GameProcessSettings small;
    // The limit is 65536 bytes. After the 44 header bytes that leaves 65492 for sound, or 16373
    // stereo frames of 4 bytes, which 40 frames of the game are expected to exceed.
    small.fileSizeLimit = 64 * 1024;
    const std::string wav = Dir("cut.wav");
    const GameRun run =
        RunGameProcess({"--headless", "--frames", "40", "--audio-out", wav, "--data-dir", Dir("w")}, small);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(CountOf(run.err, "audio: the recording " + wav + " stopped recording: File too large"), 1)
        << run.err;
    // The header must state the length that was really written, not the one the recording would
    // have reached.
    ExpectWavMatchesItsHeader(wav);
    EXPECT_LE(std::filesystem::file_size(wav), 64u * 1024u);
}

// Whatever stands at the export's path stays what it was: a device, a pipe and a link are written
// through, never replaced by a file renamed over them.
TEST_F(GameProcessTest, AGifExportWritesThroughDevicesPipesAndLinksAndNeverReplacesThem) {
    const std::string real = Dir("real.gif");
    // The old content makes it visible later that the export went into this file through the link.
    std::ofstream(real) << "old";
    const std::string link = Dir("link.gif");
    std::filesystem::create_symlink(real, link);
    const std::string dangling = Dir("dangling.gif");
    std::filesystem::create_symlink(Dir("nothing/here.gif"), dangling);
    const std::string readPipe = Dir("read.pipe");
    const std::string deafPipe = Dir("deaf.pipe");
    ASSERT_EQ(::mkfifo(readPipe.c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(deafPipe.c_str(), 0644), 0);
    // The pipe's reader: opened before the game starts, so the game finds it there.
    const int reader = ::open(readPipe.c_str(), O_RDONLY | O_NONBLOCK);
    // O_NONBLOCK lets the reading end open before any writer exists, and makes the reads below
    // return at once when the pipe has nothing to give.
    ASSERT_GE(reader, 0);
    // A full disk's device of our own (the system's /dev/full where none can be made), so that a fault
    // here never replaces the machine's.
    const std::string full = Dir("full");
    // Character device 1, 7 is /dev/full on Linux. Creating a device node needs privileges, so an
    // ordinary user falls back to the system's own.
    const std::string device = ::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0 ? full : "/dev/full";
    std::string piped;
    const struct {
        std::string target;
        int code;
        std::string message;
        std::filesystem::file_type type;
    } cases[] = {
        {device, 1, "gif: cannot write " + device + ": No space left on device",
         std::filesystem::file_type::character},
        {readPipe, 0, "", std::filesystem::file_type::fifo},
        {deafPipe, 1, "gif: cannot write " + deafPipe + ": no program reads this pipe\n",
         std::filesystem::file_type::fifo},
        {link, 0, "", std::filesystem::file_type::symlink},
        {dangling, 2, "cannot write the GIF to " + dangling, std::filesystem::file_type::symlink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        GameProcessSettings quiet;
        quiet.discardOutput = true;
        GameProcess game({"--headless", "--autoplay", "--seed", "3", "--stop-at", "1", "--window", "90x160",
                          "--data-dir", Dir("d"), "--export-gif", c.target},
                         quiet);
        // Only the row with a reader enters this loop. The pipe has to be drained while the game
        // writes, because it holds a limited amount and the game would otherwise stand still. With
        // nothing arriving, 12000 waits of 5 ms give up after about a minute.
        for (int i = 0; c.target == readPipe && i < 12000; ++i) {
            char buffer[65536];
            const ssize_t n = ::read(reader, buffer, sizeof buffer);
            // A read gives 0 both before the game has opened the pipe and after it has closed it,
            // and only data already received tells the two apart. A negative result means that the
            // pipe is open but empty for now.
            if (n > 0) {
                piped.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 && !piped.empty()) {
                break;  // the game has closed its end
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        // A run, its clip and the GIF: more than ten seconds under the sanitizers on a busy machine.
        EXPECT_EQ(game.WaitBounded(60), c.code) << game.Errors();
        if (!c.message.empty()) {
            EXPECT_EQ(CountOf(game.Errors(), c.message), 1) << game.Errors();
        }
        // symlink_status looks at the path itself and does not follow a link, so a link replaced
        // by a regular file would be noticed.
        EXPECT_EQ(std::filesystem::symlink_status(c.target).type(), c.type);
    }
    ::close(reader);
    // The first six bytes are the signature that opens a GIF file.
    EXPECT_EQ(piped.substr(0, 6), "GIF89a");
    EXPECT_EQ(ReadAll(real).substr(0, 6), "GIF89a") << "the file the link names is the one written";
    EXPECT_EQ(std::filesystem::read_symlink(link), real);
}

// A font that is not a plain file is refused as the models are, and the start goes on without it; a
// quit signal while the game starts ends it.
TEST_F(GameProcessTest, AFontThatIsNotAPlainFileNeitherHangsTheStartNorKeepsAQuitSignalWaiting) {
    const std::string built = std::filesystem::path(BLOCKHOP_EXECUTABLE).parent_path() / "assets";
    // Opening a pipe that nobody writes to can block, and /dev/zero never comes to an end, so a
    // loader that simply read either one would hang the start.
    const struct {
        const char* name;
        std::function<void(const std::string& path)> make;
    } cases[] = {
        {"pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"device", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string assets = Dir(std::string("assets-") + c.name);
        // Works on a copy, because the built assets are shared with the other tests and the font
        // is about to be removed.
        std::filesystem::copy(built, assets, std::filesystem::copy_options::recursive);
        const std::string font = assets + "/fonts/Comfortaa-Bold.ttf";
        // The copied font has to go first: neither a pipe nor a link can be created under a name
        // that is taken.
        std::filesystem::remove(font);
        c.make(font);
        GameProcessSettings quiet;
        quiet.discardOutput = true;
        GameProcess game({"--headless", "--autoplay", "--runs", "100000", "--assets", assets, "--data-dir",
                          Dir(std::string("d-") + c.name)},
                         quiet);
        ASSERT_TRUE(game.WaitUntilCatching(SIGTERM)) << game.Errors();
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitBounded(), 143) << game.Errors();
        EXPECT_EQ(CountOf(game.Errors(), "ui: cannot read " + font + ": not a regular file\n"), 1)
            << game.Errors();
    }
}

TEST_F(GameProcessTest, FrameDumpsOnAFullDiskStopWithOneReport) {
    SmallDisk disk(Dir("disk"), 64);
    // Mounting the small disk needs root. Without it the test is skipped, because there would be
    // no full disk to meet.
    if (!disk.Mounted()) {
        GTEST_SKIP() << "no tmpfs can be mounted here (needs root): " << std::strerror(errno);
    }
    // Only the frames go to the small disk. The data folder lies elsewhere, so the store has no
    // trouble of its own to report.
    const GameRun run = RunGameProcess(
        {"--headless", "--frames", "40", "--screenshot-every", "1", Dir("disk"), "--data-dir", Dir("d")});
    EXPECT_EQ(run.code, 1);
    // One picture's failure is reported although up to 40 were asked for: the game stops trying
    // after the first.
    EXPECT_EQ(CountOf(run.err, "render: cannot write " + Dir("disk") + "/frame_"), 1) << run.err;
    EXPECT_EQ(CountOf(run.err, "no more frames will be written into " + Dir("disk")), 1) << run.err;
}

TEST_F(GameProcessTest, ANearlyFullDiskKeepsSavingToTheEnd) {
    SmallDisk disk(Dir("disk"), 512);
    if (!disk.Mounted()) {
        GTEST_SKIP() << "no tmpfs can be mounted here (needs root): " << std::strerror(errno);
    }
    // 40 KiB beside an existing store: its log's index takes most of them, so a commit finds room only
    // once the log is emptied.
    ASSERT_EQ(RunGameProcess({"prefs", "set", "HIGHSCORE", "0", "--data-dir", Dir("disk")}).code, 0);
    ASSERT_TRUE(disk.LeaveFree(40));
    // The seed is fixed so that the same three runs can be played again on a roomy disk, whose
    // coins then serve as the expected number.
    const GameRun run =
        RunGameProcess({"--headless", "--autoplay", "--runs", "3", "--seed", "3", "--data-dir", Dir("disk")});
    EXPECT_EQ(run.code, 0) << run.err;
    // The replays, worth less than the progress, give it the room: they are kept for the launch only.
    EXPECT_EQ(run.err, "store: the disk of " + Dir("disk") +
                           "/settings.db is nearly full: the runs' replays are kept for this launch only\n");
    const int best = MaxBest(run.out);
    EXPECT_GT(best, 20) << run.out;
    EXPECT_EQ(StoredInt(Dir("disk"), "HIGHSCORE"), best);
    // The coins too: as many as the same runs leave on a roomy disk.
    ASSERT_EQ(RunGameProcess({"prefs", "set", "HIGHSCORE", "0", "--data-dir", Dir("roomy")}).code, 0);
    ASSERT_EQ(
        RunGameProcess({"--headless", "--autoplay", "--runs", "3", "--seed", "3", "--data-dir", Dir("roomy")})
            .code,
        0);
    // Without this the comparison below would also pass if both folders held no coins, or if both
    // reads gave -1.
    EXPECT_GT(StoredInt(Dir("roomy"), "QUILLO_COINS"), 0);
    EXPECT_EQ(StoredInt(Dir("disk"), "QUILLO_COINS"), StoredInt(Dir("roomy"), "QUILLO_COINS"));
}

TEST_F(GameProcessTest, KilledAtRandomMomentsTheStoreLosesNothingItAcknowledged) {
    const std::string dir = Dir("killed");
    ASSERT_EQ(
        RunGameProcess({"--headless", "--autoplay", "--runs", "1", "--stop-at", "3", "--data-dir", dir}).code,
        0);
    // A fixed seed gives each execution of the test the same arguments, line counts and delays.
    // The exact point at which a kill lands still depends on the machine.
    std::mt19937 random(12345);
    long long acknowledgedBest = StoredInt(dir, "HIGHSCORE");
    for (int kill = 0; kill < 20; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        // StoredInt gives -1 for a missing key, which has to count as no coins here or the sum
        // below would be one too low.
        const long long coinsBefore = std::max(0LL, StoredInt(dir, "QUILLO_COINS"));
        long long acknowledgedCoins = 0;
        {
            // The inner block makes sure that this process object is gone before the store is
            // examined. Each round stops its runs at 3 to 12 and uses a seed from 0 to 999.
            GameProcess game({"--headless", "--autoplay", "--runs", "100000", "--stop-at",
                              std::to_string(3 + random() % 10), "--seed", std::to_string(random() % 1000),
                              "--data-dir", dir});
            // Each line is printed after the run's values were committed: those are acknowledged.
            const int lines = static_cast<int>(random() % 3);
            std::string line;
            // Reads no line, one or two, so some rounds kill the game before it has acknowledged
            // anything.
            for (int i = 0; i < lines && game.ReadLine(line); ++i) {
                // The best is a running maximum while the coins of each line are added up, so the
                // two are carried differently. The best also carries over from one round to the
                // next.
                acknowledgedBest = std::max<long long>(acknowledgedBest, Field(line, "best"));
                acknowledgedCoins += Field(line, "coins");
            }
            // A pause of less than 20 ms lets the kill fall at varying points of the following
            // run, including in the middle of a save.
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
            game.Signal(SIGKILL);
            // 137, which is 128 plus 9: SIGKILL cannot be caught, so the game gets no chance to
            // tidy up.
            EXPECT_EQ(game.Wait(), 128 + SIGKILL);
        }
        // An assertion and not an expectation, because the next rounds play on this same store and
        // would tell nothing once it is damaged.
        ASSERT_EQ(IntegrityOf(dir), "ok");
        // More than was acknowledged is fine, since the game may have saved a run whose line was
        // not read before the kill.
        EXPECT_GE(StoredInt(dir, "HIGHSCORE"), acknowledgedBest);
        // With 10 coins before the round and lines of 4 and 3, at least 17 must be stored.
        EXPECT_GE(StoredInt(dir, "QUILLO_COINS"), coinsBefore + acknowledgedCoins);
    }
}

}  // namespace
