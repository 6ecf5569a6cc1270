/*
 * Moves a friend's target through two static slots: Accept fills pending, and the start of the
 * player's next run shifts it to current. Accept also queues the seed and the kind, which RunSeeds
 * and RunKeeper hold. RunKeeper calls RunStarted or RunWatched on the change to Playing.
 */
#include "game/runs/Challenge.h"

#include "game/flow/RunSeeds.h"
#include "game/runs/RunKeeper.h"
#include "platform/core/StaticState.h"

namespace {

engine::Static<std::optional<ChallengeTarget>> pending;
engine::Static<std::optional<ChallengeTarget>> current;

}  // namespace

void Challenge::Accept(const ChallengeTarget& target) {
    pending = std::optional<ChallengeTarget>(target);
    RunSeeds::SetNextRunSeed(target.seed);
    RunKeeper::SetNextRunKind(RunKind::Challenge);
}

const std::optional<ChallengeTarget>& Challenge::Pending() {
    return pending.Get();
}

const std::optional<ChallengeTarget>& Challenge::Current() {
    return current.Get();
}

void Challenge::RunStarted() {
    // An empty pending is copied too, which is how a run without a challenge drops the previous
    // run's target.
    current = pending.Get();
    pending = std::optional<ChallengeTarget>();
}

void Challenge::RunWatched() {
    current = std::optional<ChallengeTarget>();
}

std::optional<ChallengeTarget> Challenge::Withdraw() {
    std::optional<ChallengeTarget> target = pending.Get();
    pending = std::optional<ChallengeTarget>();
    return target;
}

std::string Challenge::Verdict(int score, int target) {
    if (score > target) {
        return "BEAT IT BY " + std::to_string(score - target) + "!";
    }
    if (score == target) {
        return "A TIE AT " + std::to_string(target) + "!";
    }
    // Only a score below the target gets here, so the difference is positive: 43 against 45 gives
    // "2 SHORT OF 45".
    return std::to_string(target - score) + " SHORT OF " + std::to_string(target);
}

std::string Challenge::Goal(int target) {
    return "TO BEAT: " + std::to_string(target);
}

std::string Challenge::Invite(int target) {
    return "BEAT YOUR FRIEND'S " + std::to_string(target);
}
