/*
 * Fixes the order in which score and coin changes are stored and announced. The listeners write a
 * line of text for each event, and the score and coin lines include what the store holds at that
 * moment, so comparing the lines checks order and storage together. A score is announced before a
 * new best is stored, while coins are stored before they are announced. The managers outlive a
 * scene load, which the last two tests have to take into account.
 */
#include <string>
#include <vector>

#include "game/progress/CoinManager.h"
#include "game/progress/ScoreManager.h"
#include "platform/core/GameObject.h"
#include "platform/store/Settings.h"
#include "tests/support/GameFixture.h"

namespace {

using Quillo::CoinManager;
using Quillo::ScoreManager;

struct Log {
    std::vector<std::string> seen;
    void OnScore(int score) {
        // The default of -1 stands for nothing stored, which keeps it apart from a stored 0.
        seen.push_back("score " + std::to_string(score) + " stored " +
                       std::to_string(engine::Settings::GetInt(ScoreManager::HIGHSCORE, -1)));
    }
    void OnBest(int best) { seen.push_back("best " + std::to_string(best)); }
    void OnCoins(int coins) {
        seen.push_back("coins " + std::to_string(coins) + " stored " +
                       std::to_string(engine::Settings::GetInt(CoinManager::PPK_COINS, -1)));
    }
};

class ScoreAndCoinsTest : public GameFixture {
protected:
    ScoreAndCoinsTest() {
        ScoreManager::ScoreUpdated.Add(&log, &Log::OnScore);
        ScoreManager::HighscoreUpdated.Add(&log, &Log::OnBest);
        CoinManager::CoinsUpdated.Add(&log, &Log::OnCoins);
    }
    ScoreManager& Score() { return *ScoreManager::Instance(); }
    CoinManager& Coins() { return *CoinManager::Instance(); }
    Log log;
};

TEST_F(ScoreAndCoinsTest, FirstPointRaisesTheScoreBeforeTheBestIsStored) {
    LoadScene();
    EXPECT_EQ(Score().HighScore(), 0);
    Score().AddScore(1);
    // The score event still finds no stored best; the best follows as the second event.
    EXPECT_EQ(log.seen, (std::vector<std::string>{"score 1 stored -1", "best 1"}));
    EXPECT_TRUE(Score().HasNewHighScore());
    Score().AddScore(0);  // level with the best: no longer above it
    EXPECT_FALSE(Score().HasNewHighScore());
}

TEST_F(ScoreAndCoinsTest, BestMovesWithTheScoreOnceItIsPassed) {
    engine::Settings::SetInt(ScoreManager::HIGHSCORE, 10);
    LoadScene();
    // Level with the stored best, so it is announced as a score but not as a new best.
    Score().AddScore(10);
    EXPECT_FALSE(Score().HasNewHighScore());
    EXPECT_EQ(engine::Settings::GetInt(ScoreManager::HIGHSCORE, 0), 10);
    Score().AddScore(1);
    Score().AddScore(3);
    EXPECT_TRUE(Score().HasNewHighScore());
    // The score of 14 still sees 11 in the store, because each new best is written only after its
    // score event.
    EXPECT_EQ(log.seen, (std::vector<std::string>{"score 10 stored 10", "score 11 stored 10", "best 11",
                                                  "score 14 stored 11", "best 14"}));
    Score().UpdateHighScore(14);  // not above: nothing
    Score().UpdateHighScore(3);
    EXPECT_EQ(log.seen.size(), 5u);
    // Clears the score but keeps the best, and raises no event: the log stays at five lines.
    Score().Reset();
    EXPECT_EQ(Score().Score(), 0);
    EXPECT_EQ(Score().HighScore(), 14);
    EXPECT_EQ(log.seen.size(), 5u);
}

TEST_F(ScoreAndCoinsTest, CoinChangesAreWrittenBeforeTheyAreAnnounced) {
    engine::Settings::SetInt(CoinManager::PPK_COINS, 10);
    LoadScene();
    Coins().AddCoins(5);
    Coins().RemoveCoins(3);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"coins 15 stored 15", "coins 12 stored 12"}));
}

TEST_F(ScoreAndCoinsTest, InitialCoinsApplyOnlyWhileNothingIsStored) {
    struct Case {
        bool stored;
        int storedValue;
        int initial;
        int expected;
    };
    // The third case is the telling one: a stored 0 is a real balance and wins over the initial
    // 100, so the key's presence decides and not its value.
    const Case cases[] = {{false, 0, 0, 0}, {false, 0, 100, 100}, {true, 0, 100, 0}, {true, 7, 100, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // A new process builds the managers anew; within the same one the old wallet would survive
        // the load and keep its balance.
        StartNewProcess();
        // The store outlives the process, so the balance of the case before has to be deleted.
        engine::Settings::DeleteAll();
        if (c.stored) {
            engine::Settings::SetInt(CoinManager::PPK_COINS, c.storedValue);
        }
        runtime->LoadSceneNow(kGameSceneName);
        // Set between loading and the first frame, since the wallet takes its initial coins only
        // when that frame runs.
        Coins().initialCoins = c.initial;
        RunFrames(1);
        EXPECT_EQ(Coins().Coins(), c.expected);
        // Initial coins are held in memory only; reading them must not create the key.
        EXPECT_EQ(engine::Settings::HasKey(CoinManager::PPK_COINS), c.stored);
    }
    // Continues from the last case, where 7 coins were stored, so the first change writes 8.
    Coins().AddCoins(1);
    EXPECT_EQ(engine::Settings::GetInt(CoinManager::PPK_COINS, 0), 8);
}

TEST_F(ScoreAndCoinsTest, TheCopiesAReloadBringsLeaveTheSurvivorsAlone) {
    LoadScene();
    ScoreManager* score = &Score();
    CoinManager* coins = &Coins();
    Score().AddScore(4);
    Coins().AddCoins(2);
    engine::Settings::SetInt(CoinManager::PPK_COINS, 50);  // a copy that reloaded would show this
    runtime->LoadScene(kGameSceneName);
    // Gives the reload time to take place and the new scene's objects time to start.
    RunFrames(2);
    EXPECT_EQ(&Score(), score);
    EXPECT_EQ(&Coins(), coins);
    EXPECT_EQ(Coins().Coins(), 2);
    EXPECT_EQ(Score().Score(), 0);  // the new controller resets the run
    EXPECT_EQ(Score().HighScore(), 4);
}

}  // namespace
