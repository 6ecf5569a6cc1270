#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "game/progress/SoundManager.h"
#include "game/scene/SceneAssets.h"
#include "game/sounds/GameSounds.h"
#include "platform/core/StaticState.h"
#include "platform/system/Threads.h"
#include "tests/support/GameFixture.h"
#include "tests/support/ThreadStarts.h"

namespace {

using Clip = std::shared_ptr<const engine::AudioClip>;

// The game as a browser build without threads starts it: the same assets, made on the main thread.
class NoThreadsStartTest : public GameFixture {
protected:
    NoThreadsStartTest() { engine::ForceNoThreads(true); }
};

TEST_F(NoThreadsStartTest, AssetsAndSoundsAreMadeOnTheMainThreadAndEqualTheThreadedOnes) {
    const int startsBefore = ThreadStartsSoFar();
    auto loading = LoadGameSceneAssetsInBackground(BLOCKHOP_TEST_ASSETS);
    EXPECT_EQ(loading.models.wait_for(std::chrono::seconds(0)), std::future_status::deferred);
    EXPECT_EQ(loading.sounds.wait_for(std::chrono::seconds(0)), std::future_status::deferred);
    const std::shared_ptr<GameSceneAssets> assets = loading.models.get();
    EXPECT_EQ(assets->background, nullptr) << "the sounds come apart";
    AddGameSounds(*assets, loading.sounds.get());
    EXPECT_EQ(ThreadStartsSoFar(), startsBefore);

    const std::shared_ptr<const GameSceneAssets> threaded = Assets();
    const Clip GameSceneAssets::*clips[] = {&GameSceneAssets::background,   &GameSceneAssets::button,
                                            &GameSceneAssets::coin,         &GameSceneAssets::jump,
                                            &GameSceneAssets::gameOver,     &GameSceneAssets::tick,
                                            &GameSceneAssets::rewarded,     &GameSceneAssets::unlock,
                                            &GameSceneAssets::addBaseScore, &GameSceneAssets::addBonusScore};
    for (const auto clip : clips) {
        ASSERT_NE(assets.get()->*clip, nullptr);
        EXPECT_EQ((assets.get()->*clip)->name, (threaded.get()->*clip)->name);
        EXPECT_EQ((assets.get()->*clip)->samples, (threaded.get()->*clip)->samples)
            << (threaded.get()->*clip)->name;
    }
    EXPECT_EQ(assets->characters.size(), threaded->characters.size());
}

// As the game starts: the scene is made before the sounds are ready, which join it before its first frame.
TEST_F(NoThreadsStartTest, TheFirstRunStartsWithItsMusicPlaying) {
    auto loading = LoadGameSceneAssetsInBackground(BLOCKHOP_TEST_ASSETS);
    const std::shared_ptr<GameSceneAssets> assets = loading.models.get();
    RegisterGameScene(*runtime, assets);
    runtime->LoadSceneNow(kGameSceneName);
    AddGameSounds(*assets, loading.sounds.get());
    AttachSceneSounds(*assets);
    RunFrames(1);
    ASSERT_NE(Quillo::SoundManager::Instance(), nullptr);
    EXPECT_EQ(Quillo::SoundManager::Instance()->background.clip, assets->background);
    EXPECT_EQ(Quillo::SoundManager::Instance()->jump.clip, assets->jump);
    StartRun();
    RunFrames(2);
    ASSERT_NE(Quillo::SoundManager::Instance(), nullptr);
    EXPECT_EQ(Quillo::SoundManager::Instance()->MusicState(), Quillo::SoundManager::PlayingState::Playing);
}

}  // namespace
