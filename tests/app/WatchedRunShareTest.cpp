/*
 * Checks which run a share speaks for after the player has watched an earlier one. The fixture
 * puts a hidden window, a renderer, a replay archive and a session watch around the loaded
 * screens, and hooks the last two into RunKeeper. The test then presses the real buttons and reads
 * each answer from the default DesktopShareSheet. The challenge code in the shared message is
 * decoded, and its seed and claimed score are compared with values noted while the runs were
 * played.
 */
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/SessionWatch.h"
#include "game/flow/GameManager.h"
#include "game/flow/RunSeeds.h"
#include "game/progress/ScoreManager.h"
#include "game/replay/ReplayCode.h"
#include "game/runs/RunKeeper.h"
#include "game/sharing/ShareUIController.h"
#include "platform/core/GameObject.h"
#include "platform/net/GiphyUploader.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/services/DesktopAlerts.h"
#include "platform/services/DesktopShareSheet.h"
#include "platform/services/ShareFolder.h"
#include "platform/store/ReplayArchive.h"
#include "platform/tasks/BackgroundJobs.h"
#include "tests/support/HiddenRenderer.h"
#include "tests/support/QrReader.h"
#include "tests/support/ScreensFixture.h"

namespace {

// Sharing from the game-over screen of a run watched in the middle of a session, on the real scene, its
// share panel, a real renderer and the frame loop.
class WatchedRunShareTest : public ScreensFixture {
protected:
    void SetUp() override {
        engine::ShareFolder::SetDataFolder(folder.Path());
        engine::DesktopAlerts::Default().Clear();
        ASSERT_NO_FATAL_FAILURE(OpenHiddenRenderer(180, 320, window, renderer));
        system = std::make_unique<engine::RenderSystem>(*runtime, *renderer, nullptr, 180, 320);
        runtime->SetScreenSize(180, 320);
        std::string reason;
        archive = engine::ReplayArchive::Open(folder.Path() + "/settings.db", reason);
        RunKeeper::UseArchive(archive.get());
        watch = std::make_unique<SessionWatch>(*runtime);
        // The callback reads the watch member through this each time it is called, so it must be
        // unhooked before watch is reset.
        RunKeeper::UseWatcher([this](const std::string& code) { watch->WatchOrSayWhy(code); });
        LoadScreens();
        // A player's game carries no Giphy key: the clip's GIF is shared as a file, with the same message.
        engine::GiphyUploadSettings keyless = engine::GiphyUploader::Settings();
        // Only the key is emptied in this copy; the other upload settings stay as they were.
        keyless.apiKey.clear();
        engine::GiphyUploader::Configure(keyless);
    }
    void TearDown() override {
        // Jobs are waited for first, while the archive, the scene and the renderer they might
        // still use exist.
        engine::BackgroundJobs::WaitForAll();
        RunKeeper::UseWatcher(nullptr);
        watch.reset();
        // RunKeeper was given a plain pointer. The fixture still owns the archive, which is freed
        // with the fixture's members, after this.
        RunKeeper::UseArchive(nullptr);
        // The scene's objects go before the render system, and that before the renderer and the
        // window it was built on.
        runtime->DestroyAllObjects();
        system.reset();
        renderer.reset();
        window.reset();
        engine::GiphyUploader::Configure({});
        engine::ShareFolder::SetDataFolder("");
        engine::DesktopAlerts::Default().Clear();
    }

    bool InState(GameState state) {
        return GameManager::Instance() != nullptr && GameManager::Instance()->GetGameState() == state;
    }
    void WaitUntilPlaying() {
        ASSERT_TRUE(RunUntil([this] { return InState(GameState::Playing); }, 100));
    }
    void DieAndShowGameOver() {
        // Nothing is pressed here: the run is left to end by itself, within the bound.
        ASSERT_TRUE(RunUntil([this] { return InState(GameState::GameOver); }, 6000));
        driver->RunSeconds(1.1);
        ASSERT_TRUE(Shown(Screens().shareUI));
    }
    engine::GameObject& Widget(const char* name) {
        engine::GameObject* widget = runtime->Find(name);
        EXPECT_NE(widget, nullptr) << name;
        return *widget;
    }
    void CloseTheSheet() {
        engine::ShareSheetView& view = engine::DesktopShareSheet::Default().View();
        if (view.IsShown()) {
            GameFixture::Press(*view.Button(engine::ShareSheetView::Action::Close));
        }
    }
    // Picks the format on the share panel and presses its share button; the share sheet's answer.
    engine::DesktopShareSheet::Shared ShareAs(ShareUIController::ImageFormat format) {
        // A sheet left open by an earlier share is closed before the panel's buttons are pressed.
        CloseTheSheet();
        engine::DesktopShareSheet& sheet = engine::DesktopShareSheet::Default();
        // The format button is pressed only when the other format is chosen, so the call works
        // from either state.
        if (Screens().shareUIController->ImageType != format) {
            GameFixture::Press(
                Widget(format == ShareUIController::ImageFormat::PNG ? "PngButton" : "GifButton"));
            RunFrames(2);
        }
        EXPECT_EQ(Screens().shareUIController->ImageType, format);
        // The count tells a new answer from an old one, since Last() alone could return the
        // previous share.
        const int before = sheet.Count();
        GameFixture::Press(Widget("ShareButton"));
        // Ends as soon as the sheet counts a new share. The 1 ms sleep per frame gives work on
        // other threads real time, at least 8 seconds over 8000 frames.
        for (int frame = 0; frame < 8000 && sheet.Count() == before; ++frame) {
            driver->RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_GT(sheet.Count(), before);
        return sheet.Last();
    }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::RenderSystem> system;
    std::unique_ptr<engine::ReplayArchive> archive;
    std::unique_ptr<SessionWatch> watch;
};

// A player who watches their best run and shares it dares a friend on that run (its course and score),
// whichever run they played last; and once they play again, the share is of that new run.
TEST_F(WatchedRunShareTest, ASharedWatchedRunChallengesWithThatRun) {
    // A best run of a few landings, then a last run that scores nothing.
    Press(Screens().playBtn);
    WaitUntilPlaying();
    // Noted now, because the next run brings its own seed.
    const std::uint64_t bestSeed = RunSeeds::CurrentRunSeed();
    for (int landing = 0; landing < 4; ++landing) {
        ASSERT_TRUE(JumpOnto(0.0f));
        ASSERT_TRUE(WaitForOutcome());
    }
    DieAndShowGameOver();
    const int bestScore = Quillo::ScoreManager::Instance()->Score();
    // The score must be above zero to tell this run from the next one, which is played without a
    // jump.
    ASSERT_GT(bestScore, 0);
    Press(Screens().restartBtn);
    WaitUntilPlaying();
    const std::uint64_t lastSeed = RunSeeds::CurrentRunSeed();
    DieAndShowGameOver();
    // With equal seeds the decoded challenge could not show which run was shared.
    ASSERT_NE(lastSeed, bestSeed);

    Press(Screens().watchBestBtn);
    WaitUntilPlaying();
    ASSERT_TRUE(watch->Watching());
    DieAndShowGameOver();
    // Watching is over by the game-over screen, so the shares below happen after the watch has
    // ended, not during it.
    ASSERT_FALSE(watch->Watching());

    // The trailing space keeps a score from matching a longer one: "scored 4 " is not found in
    // "scored 40 ".
    const std::string scored = "scored " + std::to_string(bestScore) + " ";
    for (const ShareUIController::ImageFormat format :
         {ShareUIController::ImageFormat::PNG, ShareUIController::ImageFormat::GIF}) {
        const engine::DesktopShareSheet::Shared shared = ShareAs(format);
        EXPECT_NE(shared.message.find(scored), std::string::npos)
            << static_cast<int>(format) << ": " << shared.message;
        const std::size_t at = shared.message.find("--challenge ");
        ASSERT_NE(at, std::string::npos) << static_cast<int>(format) << ": " << shared.message;
        // "--challenge " is 12 characters long, and the code is all that follows: found at 20, the
        // code starts at 32.
        const std::string code = shared.message.substr(at + 12);
        std::string reason;
        const std::optional<Replay> dare = DecodeReplayCode(code, reason);
        ASSERT_TRUE(dare.has_value()) << static_cast<int>(format) << ": " << reason;
        EXPECT_EQ(dare->seed, bestSeed) << static_cast<int>(format);
        EXPECT_EQ(dare->claimed.score, bestScore) << static_cast<int>(format);
        // Only a share of the picture kind has its QR code read; it must hold the same code as the
        // message.
        if (shared.kind == engine::DesktopShareSheet::Kind::Picture) {
            EXPECT_EQ(ReadQrCode(shared.picturePath), code) << "the card's code is the watched run's";
        }
    }

    // The next run of the player's own is the one shared after it.
    CloseTheSheet();
    Press(Screens().restartBtn);
    WaitUntilPlaying();
    const std::uint64_t nextSeed = RunSeeds::CurrentRunSeed();
    DieAndShowGameOver();
    // The loop above ended on the GIF, so this call switches the panel back to PNG first.
    const engine::DesktopShareSheet::Shared shared = ShareAs(ShareUIController::ImageFormat::PNG);
    std::string reason;
    const std::optional<Replay> dare =
        DecodeReplayCode(shared.message.substr(shared.message.find("--challenge ") + 12), reason);
    ASSERT_TRUE(dare.has_value()) << reason;
    EXPECT_EQ(dare->seed, nextSeed);
    // No jump was made in this run, so its claim is 0, while the watched run's was above 0.
    EXPECT_EQ(dare->claimed.score, 0);
}

}  // namespace
