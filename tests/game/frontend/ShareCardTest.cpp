/*
 * Plays a run to its end with a renderer on a hidden window, then works the share card: clip
 * preview, format buttons, PNG sharing, and GIF export with its modal and progress bar. Window,
 * renderer and render system are created before the screens load and released in reverse order
 * once background jobs have finished. Results are read from the process-wide share sheet and
 * alerts, and from files written under the fixture's own folder.
 */
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/frontend/SceneLayout.h"
#include "game/sharing/ShareUIController.h"
#include "platform/capture/RecordedClip.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/services/ClipPlayerView.h"
#include "platform/services/DesktopAlerts.h"
#include "platform/services/DesktopShareSheet.h"
#include "platform/services/ShareFolder.h"
#include "platform/services/ShareSheetView.h"
#include "platform/system/Threads.h"
#include "platform/tasks/BackgroundJobs.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"
#include "tests/support/HiddenRenderer.h"
#include "tests/support/ScreensFixture.h"
#include "tests/support/ThreadStarts.h"

namespace {

using engine::GameObject;
using engine::Ref;

// The real scene's share card on the game-over screen, drawn, and pressed like a player would.
class ShareCardTest : public ScreensFixture {
protected:
    void SetUp() override {
        engine::ShareFolder::SetDataFolder(folder.Path());
        engine::DesktopAlerts::Default().Clear();
        // Stops SetUp if the helper failed fatally, because the next line dereferences the
        // renderer.
        ASSERT_NO_FATAL_FAILURE(OpenHiddenRenderer(270, 480, window, renderer));
        system = std::make_unique<engine::RenderSystem>(*runtime, *renderer, nullptr, 270, 480);
        runtime->SetScreenSize(270, 480);
        LoadScreens();
    }
    void TearDown() override {
        // Jobs must finish before the scene's objects are destroyed.
        engine::BackgroundJobs::WaitForAll();
        runtime->DestroyAllObjects();
        // The render system was constructed from the renderer, so it has to go first.
        system.reset();
        renderer.reset();
        window.reset();
        // The data folder and the alerts are process-wide, so they are set again here to keep this
        // test's values from carrying over.
        engine::ShareFolder::SetDataFolder("");
        engine::DesktopAlerts::Default().Clear();
    }

    ShareUIController& Share() { return *Screens().shareUIController; }
    GameObject* ShareButton() { return FindUnder(*Share().toolbar, screen::names::kShareButton); }
    GameObject& Of(engine::Component& component) { return component.GetGameObject(); }

    void PlayToGameOver() {
        StartRun();
        ASSERT_TRUE(
            RunUntil([] { return GameManager::Instance()->GetGameState() == GameState::GameOver; }, 3000));
        // The share UI belongs to the game-over screen, which appears only after a delay, so 1.1 s
        // pass before it is expected.
        driver->RunSeconds(1.1);
        ASSERT_TRUE(Shown(Screens().shareUI));
    }
    // `widget` is what a press at its centre reaches: drawn and not covered.
    void ExpectPressable(GameObject& widget) {
        // Brings the rectangles up to date before the centre is read and tested. The hit must be
        // the widget itself; a child or a cover over it fails.
        ui->Layout();
        EXPECT_EQ(ui->HitTest(widget.GetComponent<engine::UiRect>()->ScreenCenter()), &widget)
            << widget.Name();
    }
    // `inner` lies wholly inside `outer` on screen.
    static void ExpectInside(GameObject& inner, GameObject& outer) {
        const engine::Rect a = inner.GetComponent<engine::UiRect>()->ScreenRect();
        const engine::Rect b = outer.GetComponent<engine::UiRect>()->ScreenRect();
        EXPECT_TRUE(a.x >= b.x - 0.5f && a.y >= b.y - 0.5f && a.x + a.width <= b.x + b.width + 0.5f &&
                    a.y + a.height <= b.y + b.height + 0.5f)
            << inner.Name() << " leaves " << outer.Name();
        // A rectangle without area could lie inside another and still be invisible.
        EXPECT_GT(a.width, 0.0f);
        EXPECT_GT(a.height, 0.0f);
    }

    // Members are destroyed in reverse order of declaration, which gives the same order as
    // TearDown: system, renderer, window.
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::RenderSystem> system;
};

TEST_F(ShareCardTest, AfterAGameOverTheCardPlaysTheClipBesideBothFormatButtons) {
    PlayToGameOver();
    ASSERT_NE(Share().AnimClip, nullptr);
    driver->RunSeconds(0.6);
    auto* player = Share().clipPlayer->GetComponent<engine::ClipPlayerView>();
    ASSERT_NE(player, nullptr);
    EXPECT_GE(player->CurrentFrame(), 0) << "the clip plays";
    EXPECT_TRUE(Shown(Share().clipPlayer));
    EXPECT_FALSE(Shown(Share().noClipMsg));
    // A portrait clip in the frame keeps its shape and stays on the card.
    const engine::Vector2 frame = Share().container->GetComponent<engine::UiRect>()->Size();
    // Compares proportions, not sizes: for a 9:16 clip the frame's width must be 0.5625 of its
    // height, within 0.01.
    EXPECT_NEAR(frame.x / frame.y, float(Share().AnimClip->Width()) / float(Share().AnimClip->Height()),
                0.01f);
    // In a portrait clip the height is the longer side, so it is the one that fills the preview
    // limit.
    EXPECT_NEAR(frame.y, screen::share::kPreviewMax, 0.5f);
    ExpectInside(*Share().container, *Screens().shareUI);
    for (GameObject* button : {&Of(*Share().gifButton), &Of(*Share().pngButton), ShareButton()}) {
        ASSERT_NE(button, nullptr);
        ExpectInside(*button, *Screens().shareUI);
        ExpectPressable(*button);
    }
    // The chosen format's button is the tinted one.
    EXPECT_EQ(Of(*Share().gifButton).GetComponent<engine::UiImage>()->color, screen::palette::kFormatOn);
    EXPECT_EQ(Of(*Share().pngButton).GetComponent<engine::UiImage>()->color, screen::palette::kFormatOff);
}

// Choosing PNG swaps the tints and replaces the clip with the still picture. Sharing then writes a
// file and opens the sheet at once, with no export step between.
TEST_F(ShareCardTest, PressingPngThenShareSavesThePictureAndShowsTheShareSheet) {
    PlayToGameOver();
    ASSERT_NE(Share().ImgTex, nullptr);
    Press(Of(*Share().pngButton));
    EXPECT_EQ(Share().ImageType, ShareUIController::ImageFormat::PNG);
    EXPECT_EQ(Of(*Share().pngButton).GetComponent<engine::UiImage>()->color, screen::palette::kFormatOn);
    EXPECT_EQ(Of(*Share().gifButton).GetComponent<engine::UiImage>()->color, screen::palette::kFormatOff);
    EXPECT_TRUE(Shown(Ref<GameObject>(&Of(*Share().staticImage))));
    EXPECT_EQ(Share().staticImage->Picture(), Share().ImgTex);
    EXPECT_FALSE(Shown(Share().clipPlayer));

    // The share sheet is shared by the whole process and isn't cleared in SetUp, so only the
    // increase counts. The assertion on it also guarantees that Last() has an entry.
    const int before = engine::DesktopShareSheet::Default().Count();
    ASSERT_NE(ShareButton(), nullptr);
    Press(*ShareButton());
    ASSERT_EQ(engine::DesktopShareSheet::Default().Count(), before + 1);
    const auto& shared = engine::DesktopShareSheet::Default().Last();
    EXPECT_EQ(shared.kind, engine::DesktopShareSheet::Kind::Picture);
    EXPECT_EQ(shared.picturePath, folder.Path() + "/shared/screenshot.png");
    EXPECT_TRUE(std::filesystem::exists(shared.picturePath));
    EXPECT_TRUE(engine::DesktopShareSheet::Default().View().IsShown());
}

TEST_F(ShareCardTest, WhileTheClipIsExportedNoButtonOfTheScreenTakesAPress) {
    PlayToGameOver();
    // GIF is the format chosen at the start, so this press begins an export instead of opening the
    // share sheet.
    Press(*ShareButton());
    ASSERT_TRUE(Share().IsExportingGif());
    RunFrames(1);
    ASSERT_TRUE(Shown(Share().modal));
    EXPECT_TRUE(Shown(Share().statusbar));
    EXPECT_FALSE(Shown(Share().toolbar));
    // Both steps' captions fit the status line.
    engine::UiLabel& status = *Share().statusText;
    const float width = Of(status).GetComponent<engine::UiRect>()->LaidOutSize().x;
    // The upload step isn't reached here, so both captions are put into the label by hand and
    // measured against the width it was laid out with.
    for (const std::string& caption : {Share().gifExportingText, Share().gifUploadingText}) {
        status.SetText(caption);
        EXPECT_LE(status.PreferredSize(width).x, width + 0.5f) << caption;
    }
    // The screen behind the card is dimmed; the card is not.
    GameObject* shade = FindUnder(*Screens().shareUI, "Shade");
    ASSERT_NE(shade, nullptr);
    EXPECT_TRUE(shade->ActiveInHierarchy());
    ui->Layout();
    for (const Ref<GameObject>& covered : {Screens().restartBtn, Screens().menuButtons}) {
        // menuButtons is a container without a button of its own, so its settings button is tested
        // instead. In both cases the topmost object must be the modal.
        GameObject& widget = covered->GetComponent<engine::UiButton>() != nullptr
                                 ? *covered
                                 : *FindUnder(*covered, screen::names::kSettingsButton);
        EXPECT_EQ(ui->HitTest(widget.GetComponent<engine::UiRect>()->ScreenCenter()), Share().modal.Get())
            << widget.Name();
    }
}

// As in a browser build without threads: the export goes in slices over the frames, on this thread.
TEST_F(ShareCardTest, WithoutThreadsTheProgressBarFillsOverFramesAndTheUploadFollows) {
    PlayToGameOver();
    engine::ForceNoThreads(true);
    // Taken before the press, so that the equality below proves that the export started no thread.
    const int startsBefore = ThreadStartsSoFar();
    Press(*ShareButton());
    ASSERT_TRUE(Share().IsExportingGif());
    std::vector<float> fills;
    const std::uint64_t firstFrame = runtime->FrameCount();
    ASSERT_TRUE(RunUntil(
        [&] {
            if (Share().IsExportingGif() && Shown(Share().statusbar)) {
                EXPECT_EQ(Share().statusText->Text(), Share().gifExportingText);
                // Records the bar only when it differs from the last value, so 0, 0, 0.1, 0.1, 0.2
                // is kept as 0, 0.1, 0.2. A step backwards is recorded too, and then fails the
                // sorted check.
                if (fills.empty() || Share().progressBar->fillAmount != fills.back()) {
                    fills.push_back(Share().progressBar->fillAmount);
                }
            }
            return !Share().IsExportingGif();
        },
        600));
    // The frames went on meanwhile and the bar rose through many steps.
    EXPECT_GT(runtime->FrameCount(), firstFrame + 5);
    // Five distinct values rule out a bar that jumps from empty to full in one frame.
    ASSERT_GE(fills.size(), 5u);
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
    EXPECT_EQ(ThreadStartsSoFar(), startsBefore);
    // Exported; without a key the GIF itself is shared, with no upload and no alert.
    EXPECT_TRUE(std::filesystem::exists(Share().GifPath()));
    EXPECT_EQ(engine::DesktopShareSheet::Default().Last().kind, engine::DesktopShareSheet::Kind::File);
    EXPECT_EQ(engine::DesktopShareSheet::Default().Last().picturePath, Share().GifPath());
    EXPECT_FALSE(Share().IsUploadingGif());
    EXPECT_EQ(engine::DesktopAlerts::Default().Showing(), nullptr);
}

}  // namespace
