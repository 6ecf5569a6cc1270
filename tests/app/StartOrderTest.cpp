#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/GameLoop.h"
#include "game/progress/SoundManager.h"
#include "platform/core/StaticState.h"
#include "platform/system/Threads.h"
#include "tests/support/GameFixture.h"

namespace {

// What a start leaves until after the first frame, as the browser's start drives the game: its loop
// from outside, one frame per call.
class StartOrderTest : public ::testing::Test {
protected:
    void SetUp() override { engine::StaticState::ResetAll(); }
    void TearDown() override {
        engine::ForceNoThreads(false);
        engine::StaticState::ResetAll();
    }
    Options Parsed(const std::vector<std::string>& args) {
        Options options;
        std::string error;
        EXPECT_TRUE(ParseCommandLine(args, options, error)) << error;
        return options;
    }
    static bool HasSounds() {
        const Quillo::SoundManager* sound = Quillo::SoundManager::Instance();
        return sound != nullptr && sound->jump.clip != nullptr && sound->background.clip != nullptr;
    }
    TempFolder folder;
};

// The first frame draws only what it needs warm; the other kinds of pass are warmed between the frames
// the caller drives, each before a frame draws it.
TEST_F(StartOrderTest, ALoopDrivenFromOutsideWarmsTheLaterPassesBetweenItsFrames) {
    const Options options = Parsed(
        {"--window", "180x320", "--frames", "60", "--frame-stats", "--data-dir", folder.Path() + "/d"});
    std::ostringstream out;
    GameApp app(options, out);
    ASSERT_TRUE(app.Start());
    app.Loop().Begin();
    while (app.Loop().Frame()) {
        app.Loop().BetweenFrames();
    }
    EXPECT_EQ(app.Finish(), 0);
    std::smatch warm;
    const std::string text = out.str();
    ASSERT_TRUE(
        std::regex_search(text, warm,
                          std::regex("warm-up between frames: (\\d+) pieces, longest [0-9.]+ ms, (\\d+) "
                                     "left; (\\d+) kinds of pass first drawn in a frame")))
        << text;
    EXPECT_EQ(std::stoi(warm[1]), 5) << "every later kind warmed between frames, none before the first";
    EXPECT_EQ(std::stoi(warm[2]), 0);
    EXPECT_EQ(std::stoi(warm[3]), 0);
}

// Made on workers, the sounds are the scene's when the start is done; made on the caller's thread (the
// browser), they wait for the call after the first frame, and a second call changes nothing.
TEST_F(StartOrderTest, SoundsMadeOnTheCallersThreadJoinTheSceneWhenAskedAfterTheStart) {
    for (const bool threads : {true, false}) {
        SCOPED_TRACE(threads ? "threads" : "no threads");
        engine::ForceNoThreads(!threads);
        const Options options =
            Parsed({"--headless", "--frames", "3", "--data-dir", folder.Path() + (threads ? "/t" : "/n")});
        std::ostringstream out;
        GameApp app(options, out);
        ASSERT_TRUE(app.Start());
        EXPECT_EQ(HasSounds(), threads);
        EXPECT_TRUE(app.Loop().Frame());
        EXPECT_EQ(HasSounds(), threads) << "a frame does not make them";
        app.JoinSounds();
        EXPECT_TRUE(HasSounds());
        const Quillo::SoundManager* sound = Quillo::SoundManager::Instance();
        const auto* jump = sound->jump.clip.get();
        app.JoinSounds();
        EXPECT_EQ(sound->jump.clip.get(), jump);
        EXPECT_EQ(app.Finish(), 0);
        engine::StaticState::ResetAll();
    }
}

}  // namespace
