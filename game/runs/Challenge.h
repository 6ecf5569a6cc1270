#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// A friend's run to beat: its course (seed), its score and the height its player stood at when it
/// ended (world units; 0 when not known).
struct ChallengeTarget {
    std::uint64_t seed = 0;
    int score = 0;
    float height = 0.0f;
};

/// The challenge the player took up. Accepting one makes the next run started play the friend's course
/// as a challenge; it holds for that run (and its game-over screen) only.
class Challenge {
public:
    /// The next run plays `target`'s course against its score.
    static void Accept(const ChallengeTarget& target);
    /// Accepted and not yet started.
    static const std::optional<ChallengeTarget>& Pending();
    /// The challenge of the run playing or just ended, if that run is one.
    static const std::optional<ChallengeTarget>& Current();
    /// What the game-over screen says of `score` against the friend's: "BEAT IT BY 3!", "2 SHORT OF 45",
    /// "A TIE AT 45!".
    static std::string Verdict(int score, int target);
    /// What the start screen says of a challenge waiting to be played: "BEAT YOUR FRIEND'S 45".
    static std::string Invite(int target);
    /// What the run's display says while playing: "TO BEAT: 45".
    static std::string Goal(int target);

    /// Called as a run starts: the pending challenge becomes the current one (or none).
    static void RunStarted();
    /// Called as a watched replay starts: no challenge is current, and the pending one keeps waiting.
    static void RunWatched();
    /// Takes the pending challenge back (it is accepted again to play it later).
    static std::optional<ChallengeTarget> Withdraw();
};
