#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

/// Players and runs are named by 64-bit ids, written as 16 lowercase hex digits.
using PlayerId = uint64_t;
using RunId = uint64_t;

std::string IdText(uint64_t id);
/// IdText's digits without a string of their own (a page of a board writes two per entry).
std::array<char, 16> IdDigits(uint64_t id);
/// The id written as IdText writes it; anything else (other lengths, upper case, signs) is refused.
std::optional<uint64_t> ParseIdText(std::string_view text);

/// A hash of a secret or a token: what the store keeps instead of the secret.
using SecretHash = std::array<uint8_t, 32>;

/// The periods a board is kept over: reset every UTC day, every ISO week, and never.
enum class Span { Day, Week, All };

/// One board over one period, e.g. {"leaderboard_score", Day, "2027-01-01"}.
struct BoardKey {
    std::string board;
    Span span = Span::All;
    std::string period;  ///< "2027-01-01", "2026-W53" or "all"

    /// One text naming the key, used as a map key and in the store.
    std::string Text() const;
};

struct PlayerInfo {
    PlayerId id = 0;
    std::string name;
    SecretHash secretHash{};
};

struct RunRecord {
    RunId id = 0;
    PlayerId player = 0;  ///< who sent it first
    std::string code;     ///< the replay's text code
    uint64_t seed = 0;
    int score = 0;
    int coins = 0;
    uint32_t ticks = 0;
    std::string hash;       ///< the simulated final state's hash, 16 hex digits
    int64_t submitted = 0;  ///< Unix seconds
    int64_t sequence = 0;   ///< order of arrival on the server: ties go to the smaller
};

/// A verified run to store, with the boards it counts on and the achievements its scores passed.
struct RunSubmission {
    RunRecord run;
    std::vector<BoardKey> boards;
    std::vector<std::string> achievements;
};

struct SubmitOutcome {
    bool stored = false;  ///< false: the run was already on the server (`run` is the stored one)
    RunRecord run;
    std::vector<std::string> granted;  ///< achievements this submission granted
};

struct BoardEntry {
    int64_t rank = 0;  ///< 1 for the best
    PlayerId player = 0;
    std::string name;
    int score = 0;
    RunId run = 0;
};

struct BoardPage {
    std::vector<BoardEntry> entries;
    int64_t total = 0;  ///< players on the board
};

struct Achievement {
    std::string name;
    RunId run = 0;
    int64_t granted = 0;  ///< Unix seconds
};

struct RateDecision {
    bool allowed = true;
    int retryAfterSeconds = 0;
};

}  // namespace server
