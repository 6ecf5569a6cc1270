#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "game/progress/SoundManager.h"
#include "game/scene/GameSounds.h"
#include "game/scene/SceneAssets.h"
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
    EXPECT_EQ(loading.wait_for(std::chrono::seconds(0)), std::future_status::deferred);
    const std::shared_ptr<const GameSceneAssets> assets = loading.get();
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

TEST_F(NoThreadsStartTest, TheFirstRunStartsWithItsMusicPlaying) {
    auto loading = LoadGameSceneAssetsInBackground(BLOCKHOP_TEST_ASSETS);
    RegisterGameScene(*runtime, loading.get());
    LoadScene();
    StartRun();
    RunFrames(2);
    ASSERT_NE(Quillo::SoundManager::Instance(), nullptr);
    EXPECT_EQ(Quillo::SoundManager::Instance()->MusicState(), Quillo::SoundManager::PlayingState::Playing);
}

}  // namespace
