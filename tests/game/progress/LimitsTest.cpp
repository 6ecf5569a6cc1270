/*
 * Checks that coins, scores, the count of runs and the daily reward stop at the ends of a 32-bit
 * integer instead of wrapping round. A table pairs a name and an expected number with a function
 * that sets up its own start value, makes the change and returns the result. The cases run in
 * order on one loaded scene, so settings and managers carry over from one to the next and each
 * case must set what it depends on.
 */
#include <algorithm>
#include <functional>
#include <limits>

#include "game/flow/GameManager.h"
#include "game/progress/CoinManager.h"
#include "game/progress/DailyRewardController.h"
#include "game/progress/ScoreManager.h"
#include "game/services/RatingRequester.h"
#include "platform/store/Settings.h"
#include "tests/support/GameFixture.h"

namespace {

using engine::Settings;
using Quillo::CoinManager;
using Quillo::DailyRewardController;
using Quillo::RatingRequester;
using Quillo::ScoreManager;

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

class LimitsTest : public GameFixture {};

TEST_F(LimitsTest, CountersAndBalancesStopAtTheThirtyTwoBitLimits) {
    LoadScene();
    CoinManager& wallet = *CoinManager::Instance();
    ScoreManager& score = *ScoreManager::Instance();
    DailyRewardController& daily = *DailyRewardController::Instance();
    // Resetting the wallet makes it read the stored balance again, so a case can start at any
    // value. After the change the store and the wallet must agree, also when the balance was
    // stopped at a limit.
    const auto balance = [&](int stored, const std::function<void()>& change) {
        Settings::SetInt(CoinManager::PPK_COINS, stored);
        wallet.Reset();
        change();
        EXPECT_EQ(Settings::GetInt(CoinManager::PPK_COINS, 0), wallet.Coins());
        return wallet.Coins();
    };
    const auto draws = [&](int min, int max, bool largest) {
        daily.minRewardValue = min;
        daily.maxRewardValue = max;
        // Starts at the opposite end of the integers, so the first draw replaces it.
        int seen = largest ? kMin : kMax;
        // For a range of two equally likely values, 64 draws miss one of them with a chance of 1
        // in 2 to the power of 64.
        for (int i = 0; i < 64; ++i) {
            const int reward = daily.GetRandomReward();
            EXPECT_GE(reward, min);
            EXPECT_LE(reward, max);
            seen = largest ? std::max(seen, reward) : std::min(seen, reward);
        }
        return seen;
    };
    // The minimum has no positive counterpart in 32 bits: 0 less -2147483648 would be 2147483648,
    // one above the maximum, so the balance stops at 2147483647. A debt of 1 plus the minimum
    // falls one below the range in the same way. The last case spans 2 to the power of 32 values,
    // a width that does not fit an int itself.
    const struct {
        const char* name;
        std::function<int()> run;
        int expected;
    } cases[] = {
        {"a stored balance of the maximum plus one coin",
         [&] { return balance(kMax, [&] { wallet.AddCoins(1); }); }, kMax},
        {"a balance of the minimum less one coin",
         [&] { return balance(kMin, [&] { wallet.RemoveCoins(1); }); }, kMin},
        {"removing the minimum from nothing", [&] { return balance(0, [&] { wallet.RemoveCoins(kMin); }); },
         kMax},
        {"adding the minimum to a debt", [&] { return balance(-1, [&] { wallet.AddCoins(kMin); }); }, kMin},
        {"an ordinary change still adds up", [&] { return balance(kMax - 5, [&] { wallet.AddCoins(5); }); },
         kMax},
        {"a score at the maximum plus a bonus landing",
         [&] {
             // Clears the points of the run, so the first addition lands exactly on the maximum
             // and only the second would pass it.
             score.Reset();
             score.AddScore(kMax);
             score.AddScore(3);
             EXPECT_EQ(score.HighScore(), kMax);
             return score.Score();
         },
         kMax},
        {"runs started stored at the maximum, one more run",
         [&] {
             // Placed in the store directly; starting a run must count on from there and stay at
             // the maximum.
             Settings::SetInt(RatingRequester::GAMES_PLAYED_KEY, kMax);
             GameManager::Instance()->StartGame();
             return Settings::GetInt(RatingRequester::GAMES_PLAYED_KEY, 0);
         },
         kMax},
        {"a daily reward up to the maximum reaches the maximum", [&] { return draws(kMax - 1, kMax, true); },
         kMax},
        {"a daily reward up to the maximum still draws its minimum",
         [&] { return draws(kMax - 1, kMax, false); }, kMax - 1},
        {"a daily reward over the whole range is not stuck at its minimum",
         [&] { return draws(kMin, kMax, true) > 0 ? 1 : 0; }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run(), c.expected);
    }
}

}  // namespace
