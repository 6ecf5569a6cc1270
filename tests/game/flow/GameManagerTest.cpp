/*
 * Drives the run's state machine and checks what its listeners, score, sounds and stored values
 * show afterwards. The fixture logs the manager's events, and the tests either raise the landing
 * and coin events by hand or call the manager directly, then run frames so that queued work takes
 * effect. The manager and its sibling singletons belong to the scene, so a reload replaces them
 * and tests fetch Instance() again. The last test forks a real process to show that best score and
 * coins outlive a kill.
 */
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/course/CoinScript.h"
#include "game/course/MidPointScript.h"
#include "game/course/SliderScript.h"
#include "game/flow/GameManager.h"
#include "game/progress/CoinManager.h"
#include "game/progress/ScoreManager.h"
#include "game/progress/SoundManager.h"
#include "platform/core/GameObject.h"
#include "platform/store/Settings.h"
#include "tests/support/GameFixture.h"

namespace {

using Quillo::CoinManager;
using Quillo::ScoreManager;

struct StateLog {
    std::vector<std::pair<GameState, GameState>> changes;
    std::vector<std::string> events;
    // Stored as (next, old), so the pair {Playing, Prepare} reads "to Playing, from Prepare".
    void OnState(GameState next, GameState old) { changes.emplace_back(next, old); }
    void OnMidPoint() { events.push_back("midpoint"); }
    void OnSlider() { events.push_back("slider"); }
};

class GameManagerTest : public GameFixture {
protected:
    // Listens before any scene is loaded, so an event raised during the load itself would be
    // logged too.
    GameManagerTest() {
        GameManager::GameStateChanged.Add(&log, &StateLog::OnState);
        GameManager::PlayerStandOnMidPoint.Add(&log, &StateLog::OnMidPoint);
        GameManager::PlayerStandOnSlider.Add(&log, &StateLog::OnSlider);
    }
    StateLog log;
};

TEST_F(GameManagerTest, SceneStartsInPrepareSilentlyAndStartGameRaisesOnce) {
    LoadScene();
    EXPECT_EQ(GameManager::Instance()->GetGameState(), GameState::Prepare);
    EXPECT_TRUE(log.changes.empty());
    StartRun();
    ASSERT_EQ(log.changes.size(), 1u);
    EXPECT_EQ(log.changes[0], std::make_pair(GameState::Playing, GameState::Prepare));
    EXPECT_EQ(Quillo::SoundManager::Instance()->MusicState(), Quillo::SoundManager::PlayingState::Playing);
}

TEST_F(GameManagerTest, TwoLandingsInOneFrameScoreBonusThenBase) {
    LoadScene();
    StartRun();
    MidPointScript::PlayerStandOnMidPoint.Raise();
    SliderScript::PlayerStandOnTopOfSlider.Raise();
    SliderScript::PlayerStandOnTopOfSlider.Raise();
    RunFrames(1);
    // A base landing alone is worth 1, so the bonus landing brings the other 3 of the 4.
    EXPECT_EQ(ScoreManager::Instance()->Score(), 4);
    // Three raises give two events: the midpoint and the first slider raise are one landing,
    // reported as "midpoint" alone, and the second slider raise is the plain one.
    EXPECT_EQ(log.events, (std::vector<std::string>{"midpoint", "slider"}));
}

// Each reward plays its own sound, and only that one.
TEST_F(GameManagerTest, ABonusABaseLandingAndACoinEachPlayTheirOwnSound) {
    using Quillo::Sound;
    using Quillo::SoundManager;
    // The sound is a pointer to member because the table is built before the case's SoundManager
    // exists; it is applied to the instance found after the scene load.
    const struct {
        const char* name;
        std::function<void()> act;
        Sound SoundManager::*sound;
    } cases[] = {
        {"bonus landing",
         [] {
             MidPointScript::PlayerStandOnMidPoint.Raise();
             SliderScript::PlayerStandOnTopOfSlider.Raise();
         },
         &SoundManager::addBonusScore},
        {"base landing", [] { SliderScript::PlayerStandOnTopOfSlider.Raise(); }, &SoundManager::addBaseScore},
        {"coin", [] { CoinScript::PlayerHitCoin.Raise(); }, &SoundManager::coin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counts below are compared with 1 and 0 outright, so no sound played by an earlier
        // case may carry over.
        StartNewProcess();
        LoadScene();
        StartRun();
        c.act();
        RunFrames(2);
        SoundManager& sounds = *SoundManager::Instance();
        for (Sound SoundManager::*sound :
             {&SoundManager::addBonusScore, &SoundManager::addBaseScore, &SoundManager::coin}) {
            EXPECT_EQ((sounds.*sound).simultaneousPlayCount, sound == c.sound ? 1 : 0)
                << (sound == c.sound ? "its sound did not play" : "another reward's sound played");
        }
    }
}

TEST_F(GameManagerTest, ALandingDecidedAfterTheRunEndedScoresNothing) {
    LoadScene();
    StartRun();
    SliderScript::PlayerStandOnTopOfSlider.Raise();
    GameManager::Instance()->GameOver();  // the landing came first: it still counts
    // No frame runs between these three calls, so their order alone decides which landing counts:
    // the first adds 1, this one nothing.
    SliderScript::PlayerStandOnTopOfSlider.Raise();
    RunFrames(2);
    EXPECT_EQ(ScoreManager::Instance()->Score(), 1);
    EXPECT_EQ(ScoreManager::Instance()->HighScore(), 1);
}

TEST_F(GameManagerTest, SecondGameOverCountsTwiceButRaisesOneStateEvent) {
    LoadScene();
    StartRun();
    const int before = GameManager::GameCount();
    auto& sound = *Quillo::SoundManager::Instance();
    GameManager::Instance()->GameOver();
    GameManager::Instance()->GameOver();
    EXPECT_EQ(GameManager::GameCount(), before + 2);
    EXPECT_EQ(sound.gameOver.simultaneousPlayCount, 2);
    // Entry 0 is the change to Playing made by StartRun; both GameOver calls together add only
    // entry 1.
    ASSERT_EQ(log.changes.size(), 2u);
    EXPECT_EQ(log.changes[1], std::make_pair(GameState::GameOver, GameState::Playing));
    EXPECT_EQ(sound.MusicState(), Quillo::SoundManager::PlayingState::Stopped);
}

TEST_F(GameManagerTest, RestartAfterADelayStartsTheNextRunDirectlyInPlaying) {
    LoadScene();
    StartRun();
    ScoreManager::Instance()->AddScore(5);
    GameManager::Instance()->GameOver();
    // Turns false once the old manager is destroyed, which marks the frame in which the scene is
    // replaced.
    engine::Ref<GameManager> old(GameManager::Instance());
    GameManager::Instance()->RestartGame(0.2f);
    RunFrames(11);  // 0.183 s at 60 frames per second
    EXPECT_TRUE(old);
    // 13 frames are 0.217 s, just past the 0.2 s delay.
    RunFrames(2);
    EXPECT_FALSE(old);
    RunFrames(1);
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_EQ(GameManager::Instance()->GetGameState(), GameState::Playing);
    EXPECT_EQ(ScoreManager::Instance()->Score(), 0);
    // The count outlives the scene: the one GameOver made it 1, and the restart neither clears nor
    // raises it.
    EXPECT_EQ(GameManager::GameCount(), 1);
    EXPECT_EQ(log.changes.back(), std::make_pair(GameState::Playing, GameState::Prepare));
    // The restart flag was used up: a plain reload waits on the start screen.
    runtime->LoadScene(kGameSceneName);
    RunFrames(2);
    EXPECT_EQ(GameManager::Instance()->GetGameState(), GameState::Prepare);
}

TEST_F(GameManagerTest, ANewerControllerReplacesTheOlderOne) {
    LoadScene();
    engine::Ref<engine::GameObject> olderObject(&GameManager::Instance()->GetGameObject());
    auto* newer = runtime->CreateObject("Second")->AddComponent<GameManager>();
    // No frame has run since AddComponent, so the older manager's whole object must go during that
    // call.
    EXPECT_FALSE(olderObject);
    EXPECT_EQ(GameManager::Instance(), newer);
}

TEST_F(GameManagerTest, BestScoreAndCoinsSurviveAKilledProcess) {
    // A database connection must not cross a fork: each process opens its own.
    engine::Settings::Use(nullptr);
    store.reset();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ReopenStore();
        LoadScene();
        StartRun();
        ScoreManager::Instance()->AddScore(7);
        CoinManager::Instance()->AddCoins(12);
        raise(SIGKILL);  // no flush, no destructors
        // Reached only if the signal did not end the process; a normal exit then fails the
        // WIFSIGNALED check in the parent.
        _exit(0);
    }
    int status = 0;
    // The child must be gone before the parent opens the same store and reads what it left.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ReopenStore();
    LoadScene();
    EXPECT_EQ(ScoreManager::Instance()->HighScore(), 7);
    EXPECT_EQ(CoinManager::Instance()->Coins(), 12);
}

}  // namespace
