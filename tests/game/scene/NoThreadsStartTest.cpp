/*
 * Loads the game's assets with threads forced off and checks that no thread is started and that
 * the sounds equal those of the fixture's assets. Models and sounds come as two futures whose work
 * waits until get() is called; AddGameSounds then joins the sounds to the models. When the scene
 * is loaded between the two steps, AttachSceneSounds has to follow to hand the clips to its
 * SoundManager.
 */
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

// The game as a browser build without threads starts it: the same assets, made on the main thread.
class NoThreadsStartTest : public GameFixture {
protected:
    // The base fixture is built first; threads are then off before the test body runs.
    NoThreadsStartTest() { engine::ForceNoThreads(true); }
};

TEST_F(NoThreadsStartTest, AssetsAndSoundsAreMadeOnTheMainThreadAndEqualTheThreadedOnes) {
    // Earlier tests in the same process may have started threads, so only the difference counts.
    const int startsBefore = ThreadStartsSoFar();
    auto loading = LoadGameSceneAssetsInBackground(BLOCKHOP_TEST_ASSETS);
    // wait_for does not run deferred work, it only reports it. The work is done later, on the
    // thread that calls get().
    EXPECT_EQ(loading.models.wait_for(std::chrono::seconds(0)), std::future_status::deferred);
    EXPECT_EQ(loading.sounds.wait_for(std::chrono::seconds(0)), std::future_status::deferred);
    const std::shared_ptr<GameSceneAssets> assets = loading.models.get();
    EXPECT_EQ(assets->sounds.background, nullptr) << "the sounds come apart";
    AddGameSounds(*assets, loading.sounds.get());
    // Compared before Assets() is called, so nothing that call may start is counted.
    EXPECT_EQ(ThreadStartsSoFar(), startsBefore);

    const std::shared_ptr<const GameSceneAssets> threaded = Assets();
#define BLOCKHOP_SAME_SOUND(sound)                                       \
    ASSERT_NE(assets->sounds.sound, nullptr) << #sound;                  \
    EXPECT_EQ(assets->sounds.sound->name, threaded->sounds.sound->name); \
    EXPECT_EQ(assets->sounds.sound->samples, threaded->sounds.sound->samples) << #sound;
    // The list applies the macro to each sound it names, so a sound added there is compared here
    // without further change.
    BLOCKHOP_GAME_SOUNDS(BLOCKHOP_SAME_SOUND)
#undef BLOCKHOP_SAME_SOUND
    EXPECT_EQ(assets->characters.size(), threaded->characters.size());
}

// As the game starts: the scene is made before the sounds are ready, which join it before its first frame.
TEST_F(NoThreadsStartTest, TheFirstRunStartsWithItsMusicPlaying) {
    auto loading = LoadGameSceneAssetsInBackground(BLOCKHOP_TEST_ASSETS);
    const std::shared_ptr<GameSceneAssets> assets = loading.models.get();
    RegisterGameScene(*runtime, assets);
    runtime->LoadSceneNow(kGameSceneName);
    // The scene was registered with this same object, so the sounds are filled into it first and
    // attached afterwards.
    AddGameSounds(*assets, loading.sounds.get());
    AttachSceneSounds(*assets);
    RunFrames(1);
    ASSERT_NE(Quillo::SoundManager::Instance(), nullptr);
    EXPECT_EQ(Quillo::SoundManager::Instance()->background.clip, assets->sounds.background);
    EXPECT_EQ(Quillo::SoundManager::Instance()->jump.clip, assets->sounds.jump);
    StartRun();
    RunFrames(2);
    ASSERT_NE(Quillo::SoundManager::Instance(), nullptr);
    EXPECT_EQ(Quillo::SoundManager::Instance()->MusicState(), Quillo::SoundManager::PlayingState::Playing);
}

}  // namespace
