/*
 * Drives the share screen from a finished run to the desktop share sheet, covering the GIF export,
 * its upload, the picture with its message, and the failures on the way. The fixture replaces the
 * scene's share controller with one wired to widgets built here, and points the uploader at an
 * HTTP server on the loopback. Tests press buttons, run frames until an outcome appears, and read
 * it from the sheet, the alerts, the log and the files in a temporary folder. Export and upload
 * may run on other threads, so waiting for them takes real time as well as frames.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "app/ShareRun.h"
#include "game/flow/GameManager.h"
#include "game/progress/AppInfo.h"
#include "game/progress/ScoreManager.h"
#include "game/runs/ChallengeLink.h"
#include "game/runs/RunKeeper.h"
#include "game/sharing/ScreenshotSharer.h"
#include "game/sharing/ShareUIController.h"
#include "platform/capture/RecordedClip.h"
#include "platform/core/GameObject.h"
#include "platform/net/GiphyUploader.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/services/ClipPlayerView.h"
#include "platform/services/DesktopAlerts.h"
#include "platform/services/DesktopShareSheet.h"
#include "platform/services/ShareFolder.h"
#include "platform/store/Settings.h"
#include "platform/system/FileSystem.h"
#include "platform/system/Threads.h"
#include "platform/tasks/BackgroundJobs.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"
#include "tests/support/HiddenRenderer.h"
#include "tests/support/QrReader.h"
#include "tests/support/ScreensFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/ThreadStarts.h"

namespace {

// Given to the uploader as its API key and then searched for in the captured log, which must not
// contain it.
constexpr const char* kKey = "test-key-not-secret-but-kept-out-of-logs";

/// The upload service on 127.0.0.1: answers with a GIF id, or with an HTTP error when told to.
class LocalGiphy {
public:
    LocalGiphy() {
        // The handler runs on the server's threads while the test reads the counter and flips the
        // switch, so both sides take the mutex.
        server_.Post("/v1/gifs", [this](const httplib::Request&, httplib::Response& response) {
            const std::lock_guard lock(mutex_);
            // Counted before the failure check, so a refused upload counts too: one failure
            // followed by one success makes 2.
            ++uploads_;
            if (failing_) {
                response.status = 500;
                response.set_content(R"({"meta": {"status": 500, "msg": "Internal Error"}})",
                                     "application/json");
            } else {
                response.set_content(R"({"data": {"id": "run42"}, "meta": {"status": 200, "msg": "OK"}})",
                                     "application/json");
            }
        });
        // The system picks a free port, so test processes running side by side do not collide. The
        // port must be known before Url() is used to configure the uploader.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits up to about five seconds for the listening thread, so that neither an upload nor
        // the destructor's stop() comes before the server is up.
        for (int i = 0; i < 5000 && !server_.is_running(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~LocalGiphy() {
        // Stopping makes listen_after_bind return, and only then can the join finish.
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v1/gifs"; }
    int Uploads() {
        const std::lock_guard lock(mutex_);
        return uploads_;
    }
    void SetFailing(bool failing) {
        const std::lock_guard lock(mutex_);
        failing_ = failing;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    // Guards uploads_ and failing_, which the server's threads and the test thread share.
    std::mutex mutex_;
    int uploads_ = 0;
    bool failing_ = false;
};

/// What a player's game has: no Giphy key of its own.
void ForgetTheGiphyKey() {
    // Copies the current settings and drops only the key. The upload address still leads to the
    // local server, so an upload tried without a key would show in its counter.
    engine::GiphyUploadSettings keyless = engine::GiphyUploader::Settings();
    keyless.apiKey.clear();
    engine::GiphyUploader::Configure(keyless);
}

/// The game scene with a real renderer, a share screen built of real widgets, and the upload
/// service on the loopback.
class ShareScreenTest : public ScreensFixture {
protected:
    // Order matters here: the share folder is redirected before anything can write to it, the
    // renderer exists before the render system that refers to it, and the uploader is configured
    // only after the screens are loaded. The widgets come last because they hang on the loaded
    // scene.
    void SetUp() override {
        engine::ShareFolder::SetDataFolder(folder.Path());
        engine::DesktopAlerts::Default().Clear();
        // Leaves SetUp when the helper fails, so the next line does not dereference an empty
        // renderer pointer.
        ASSERT_NO_FATAL_FAILURE(OpenHiddenRenderer(180, 320, window, renderer));
        system = std::make_unique<engine::RenderSystem>(*runtime, *renderer, nullptr, 180, 320);
        runtime->SetScreenSize(180, 320);
        LoadScreens();
        // After the screens' load, which puts every static setting back.
        engine::GiphyUploadSettings settings;
        settings.uploadUrl = giphy.Url();
        settings.apiKey = kKey;
        engine::GiphyUploader::Configure(settings);
        BuildShareScreen();
    }
    void TearDown() override {
        // Jobs still running are finished first, before the objects and folders they may work with
        // go away. The render system then goes before the renderer it refers to, and the window
        // last.
        engine::BackgroundJobs::WaitForAll();
        runtime->DestroyAllObjects();
        system.reset();
        renderer.reset();
        window.reset();
        // Puts the default settings back, so the local address and the test key do not reach a
        // later test.
        engine::GiphyUploader::Configure({});
        engine::ShareFolder::SetDataFolder("");
        engine::DesktopAlerts::Default().Clear();
    }

    engine::GameObject* Node(engine::GameObject& parent, const std::string& name, engine::Vector2 position,
                             engine::Vector2 size) {
        engine::GameObject* node = runtime->CreateObject(name, &parent);
        node->AddComponent<engine::UiRect>()->Place({0.5f, 0.5f}, position, size);
        return node;
    }
    engine::UiButton* Button(engine::GameObject& parent, const std::string& name, float x) {
        engine::GameObject* node = Node(parent, name, {x, 0.0f}, {200.0f, 120.0f});
        // The image is what the tests read the button's colour from, to see which format is marked
        // as chosen.
        node->AddComponent<engine::UiImage>();
        return node->AddComponent<engine::UiButton>();
    }

    // Builds the whole share screen under the scene's own root and fills in the controller's
    // fields. It must run while that root is still hidden, and again after a restart, because the
    // reload brings a new scene with its own controller.
    void BuildShareScreen() {
        ASSERT_TRUE(Screens().shareUI);
        engine::GameObject& root = *Screens().shareUI;
        ASSERT_FALSE(root.ActiveSelf()) << "the share screen is hidden until a game over";
        // A screen of our own widgets, wired before it is first shown, as the scene does.
        runtime->DestroyImmediate(Screens().shareUIController.Get());
        share = root.AddComponent<ShareUIController>();
        Screens().shareUIController = share;
        share->container = Node(root, "Container", {0.0f, -300.0f}, {600.0f, 600.0f});
        share->staticImage =
            Node(*share->container, "Picture", {0, 0}, {600, 600})->AddComponent<engine::UiImage>();
        share->clipPlayer = Node(*share->container, "Clip", {0, 0}, {600, 600});
        share->noImageMsg = Node(*share->container, "NoPicture", {0, 0}, {600, 100});
        share->noClipMsg = Node(*share->container, "NoClip", {0, 0}, {600, 100});
        share->toolbar = Node(root, "Toolbar", {0.0f, 300.0f}, {800.0f, 140.0f});
        share->gifButton = Button(*share->toolbar, "GifButton", -250.0f);
        share->pngButton = Button(*share->toolbar, "PngButton", 0.0f);
        shareButton = Button(*share->toolbar, "ShareButton", 250.0f);
        // Both format buttons call the same toggle, so pressing either one changes to the other
        // format, whichever is chosen at the time.
        share->gifButton->AddListener([this] { share->SwitchFormat(); });
        share->pngButton->AddListener([this] { share->SwitchFormat(); });
        shareButton->AddListener([this] { share->Share(); });
        // Same place and size as the toolbar: the controller shows one or the other, the status
        // bar during an export or upload and the toolbar otherwise.
        share->statusbar = Node(root, "Statusbar", {0.0f, 300.0f}, {800.0f, 140.0f});
        share->statusText =
            Node(*share->statusbar, "Status", {0, 0}, {800, 60})->AddComponent<engine::UiLabel>();
        share->progressBar =
            Node(*share->statusbar, "Progress", {0, 50}, {800, 20})->AddComponent<engine::UiImage>();
        // Over the whole screen while it is shown, so the buttons below cannot be pressed.
        share->modal = Node(root, "Modal", {0, 0}, {2000, 3000});
        share->modal->AddComponent<engine::UiImage>();
        share->giphyLogo = Node(root, "GiphyLogo", {0, -700}, {200, 60});
    }

    /// A run to its end and the game-over screen with the share screen on it.
    void PlayToGameOver() {
        StartRun();
        ASSERT_TRUE(
            RunUntil([] { return GameManager::Instance()->GetGameState() == GameState::GameOver; }, 3000));
        // Long enough for the recorder to stop, 0.5 s after the game over, and for the share
        // screen to appear. It is also short enough that the clip has not begun to play, which the
        // picture test checks.
        driver->RunSeconds(1.1);
        ASSERT_TRUE(Shown(Screens().shareUI));
        // Both captures must have reached the screen, or the presses that follow would have
        // nothing to share.
        ASSERT_NE(share->AnimClip, nullptr);
        ASSERT_NE(share->ImgTex, nullptr);
    }

    /// Runs frames (real time passes for the export and upload threads) until `done`, bounded.
    bool RunUntilDone(const std::function<bool()>& done) {
        // At least a millisecond of sleep in each round gives the worker threads eight seconds or
        // more of real time before the wait fails. The condition is checked after each frame, so
        // at least one frame runs even if it already holds.
        for (int i = 0; i < 8000; ++i) {
            driver->RunFrame();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    /// The first share of the clip exports, uploads and shares the link; later presses share the
    /// link again at once.
    void ExpectExportUploadThenTheLinkAgain() {
        PlayToGameOver();
        // The expected status texts and the export below depend on the GIF format being chosen
        // when the screen opens.
        EXPECT_EQ(share->ImageType, ShareUIController::ImageFormat::GIF) << "the clip first";
        const int sharesBefore = Sheet().Count();
        // Capturing starts before the press, so the log of the whole export and upload is
        // included.
        engine::StderrCapture log;
        Press(shareButton->GetGameObject());
        EXPECT_TRUE(share->IsExportingGif());
        EXPECT_TRUE(Shown(share->modal));
        EXPECT_TRUE(Shown(share->statusbar));
        EXPECT_FALSE(Shown(share->toolbar));
        EXPECT_EQ(share->statusText->Text(), "GENERATING GIF");

        // The uploading state and the logo show only for a while and may be gone when the share
        // sheet opens, so they are gathered frame by frame with |=.
        bool sawUploading = false;
        bool sawLogo = false;
        ASSERT_TRUE(RunUntilDone([&] {
            sawUploading |= share->IsUploadingGif() && share->statusText->Text() == "UPLOADING TO GIPHY";
            sawLogo |= Shown(share->giphyLogo);
            return Sheet().Count() > sharesBefore;
        }));
        EXPECT_TRUE(sawUploading);
        EXPECT_TRUE(sawLogo);
        EXPECT_EQ(Sheet().Last().kind, engine::DesktopShareSheet::Kind::Link);
        // The id in this link is the one in the local server's answer; the page address is put
        // together around it by the game.
        EXPECT_EQ(Sheet().Last().url, "https://giphy.com/gifs/run42");
        EXPECT_EQ(engine::DesktopShareSheet::Default().View().Text(), "https://giphy.com/gifs/run42");
        EXPECT_EQ(share->GiphyUrl(), "https://giphy.com/gifs/run42");
        EXPECT_EQ(share->GifPath(), folder.Path() + "/shared/animated_screenshot.gif");
        EXPECT_TRUE(std::filesystem::exists(share->GifPath()));
        // The sheet may open before the controller has put its widgets back, so one more frame
        // runs before they are checked.
        driver->RunFrame();
        EXPECT_FALSE(Shown(share->modal));
        EXPECT_FALSE(Shown(share->giphyLogo));
        EXPECT_TRUE(Shown(share->toolbar));
        EXPECT_EQ(giphy.Uploads(), 1);

        // Uploaded: each further press shares the same link at once.
        engine::ShareSheetView& view = engine::DesktopShareSheet::Default().View();
        // The first share made the count sharesBefore + 1, so press 1 must give sharesBefore + 2
        // and press 2 sharesBefore + 3. The count is checked right after the press, without
        // RunUntilDone, because nothing is left to wait for.
        for (int press = 1; press <= 2; ++press) {
            ASSERT_TRUE(view.IsShown());
            Press(*view.Button(engine::ShareSheetView::Action::Close));
            Press(shareButton->GetGameObject());
            EXPECT_EQ(Sheet().Count(), sharesBefore + 1 + press);
            EXPECT_FALSE(share->IsExportingGif());
            EXPECT_FALSE(share->IsUploadingGif());
        }
        // Still the one upload after three shares of the link.
        EXPECT_EQ(giphy.Uploads(), 1);
        const std::string text = log.Finish();
        // The address is logged when the upload ends and not at each share, so three shares leave
        // one line.
        EXPECT_EQ(engine::CountLinesWith(text, "info: Giphy URL: https://giphy.com/gifs/run42"), 1) << text;
        EXPECT_EQ(text.find(kKey), std::string::npos);
    }

    // Default() is a single shared instance, so tests compare its count with one taken beforehand
    // instead of assuming that it starts at zero.
    const engine::DesktopShareSheet& Sheet() { return engine::DesktopShareSheet::Default(); }

    // Constructed with the fixture, so the server already listens when SetUp asks for its address.
    LocalGiphy giphy;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::RenderSystem> system;
    // Plain pointers to objects of the loaded scene. A restart destroys those objects, so
    // BuildShareScreen must set both pointers again before they are used.
    ShareUIController* share = nullptr;
    engine::UiButton* shareButton = nullptr;
};

TEST_F(ShareScreenTest, TheClipIsExportedUploadedAndItsLinkSharedOnceThenTheLinkAgain) {
    ExpectExportUploadThenTheLinkAgain();
}

// As in a browser build without threads: the export in slices and the upload pumped, frame by frame.
class ShareScreenWithoutThreadsTest : public ShareScreenTest {
protected:
    void SetUp() override {
        // Set before the base SetUp, so that everything it loads already works without threads.
        engine::ForceNoThreads(true);
        ShareScreenTest::SetUp();
    }
};

TEST_F(ShareScreenWithoutThreadsTest, TheClipIsExportedUploadedAndItsLinkSharedOnceThenTheLinkAgain) {
    // Taken after the fixture has started its own server thread, so any difference comes from the
    // game, the export or the upload.
    const int startsBefore = ThreadStartsSoFar();
    ExpectExportUploadThenTheLinkAgain();
    EXPECT_EQ(ThreadStartsSoFar(), startsBefore);
}

// A player's game carries no Giphy key: the clip's GIF itself is shared, with word that it was not
// uploaded, and no upload is tried; a second press shares the same file again without a new export.
TEST_F(ShareScreenTest, WithoutAGiphyKeyTheGifFileItselfIsSharedAndSaidNotUploaded) {
    // Must come after SetUp, which configures a key, and before the press that decides between
    // uploading and sharing the file.
    ForgetTheGiphyKey();
    PlayToGameOver();
    const int sharesBefore = Sheet().Count();
    Press(shareButton->GetGameObject());
    EXPECT_TRUE(share->IsExportingGif());
    ASSERT_TRUE(RunUntilDone([&] { return Sheet().Count() > sharesBefore; }));
    EXPECT_EQ(engine::DesktopAlerts::Default().Showing(), nullptr) << "no failure to tell";
    EXPECT_EQ(giphy.Uploads(), 0);
    EXPECT_FALSE(share->IsUploadingGif());
    const std::string gif = folder.Path() + "/shared/animated_screenshot.gif";
    EXPECT_EQ(Sheet().Last().kind, engine::DesktopShareSheet::Kind::File);
    EXPECT_EQ(Sheet().Last().picturePath, gif);
    EXPECT_TRUE(Sheet().Last().error.empty()) << Sheet().Last().error;
    // The note is a field of its own in the share, next to the message, and the sheet's text must
    // show it as well.
    EXPECT_EQ(Sheet().Last().note, share->notUploadedText);
    EXPECT_NE(Sheet().Last().note.find("Not uploaded"), std::string::npos);
    // rfind with position 0 tests for a prefix: the message must begin with the filled template,
    // and further text may follow it.
    EXPECT_EQ(Sheet().Last().message.rfind(share->ConstructShareMessage(), 0), 0u);
    std::string bytes;
    ASSERT_TRUE(engine::FileSystem::ReadFile(gif, bytes));
    // Every GIF of this kind begins with the six characters GIF89a, so the check proves that the
    // export wrote real content and not just a file name.
    EXPECT_EQ(bytes.rfind("GIF89a", 0), 0u) << "the file is the exported GIF";
    engine::ShareSheetView& view = engine::DesktopShareSheet::Default().View();
    ASSERT_TRUE(view.IsShown());
    EXPECT_NE(view.Text().find(share->notUploadedText), std::string::npos) << view.Text();
    EXPECT_NE(view.Text().find("animated_screenshot.gif"), std::string::npos) << view.Text();
    driver->RunFrame();
    EXPECT_TRUE(Shown(share->toolbar));
    EXPECT_FALSE(Shown(share->modal));

    // The file's write time is kept, since an unchanged time after the second press shows that the
    // GIF was not written again.
    const auto exported = std::filesystem::last_write_time(gif);
    Press(*view.Button(engine::ShareSheetView::Action::Close));
    Press(shareButton->GetGameObject());
    EXPECT_FALSE(share->IsExportingGif()) << "no second export";
    // One share for the export and one for the second press, with no frames run through
    // RunUntilDone in between.
    EXPECT_EQ(Sheet().Count(), sharesBefore + 2);
    EXPECT_EQ(Sheet().Last().kind, engine::DesktopShareSheet::Kind::File);
    EXPECT_EQ(std::filesystem::last_write_time(gif), exported);
    EXPECT_EQ(giphy.Uploads(), 0);
}

// A failed upload must not cost the player the export: the path of the GIF stays while the link
// stays empty, and that pair makes the next press go straight to the upload.
TEST_F(ShareScreenTest, AFailedUploadShowsItsErrorAndTheNextPressUploadsTheKeptFile) {
    giphy.SetFailing(true);
    PlayToGameOver();
    Press(shareButton->GetGameObject());
    ASSERT_TRUE(RunUntilDone([&] { return engine::DesktopAlerts::Default().Showing() != nullptr; }));
    const auto* alert = engine::DesktopAlerts::Default().Showing();
    EXPECT_EQ(alert->title, "Upload Failed");
    // Put together from the server's answer: status 500 and the msg text of its JSON body.
    EXPECT_EQ(alert->message, "Uploading to Giphy has failed with error HTTP 500: Internal Error");
    EXPECT_TRUE(share->GiphyUrl().empty());
    EXPECT_FALSE(share->GifPath().empty()) << "the exported file is kept";
    driver->RunFrame();
    EXPECT_TRUE(Shown(share->toolbar));
    EXPECT_FALSE(Shown(share->modal));
    engine::DesktopAlerts::Default().Press(0);
    driver->RunFrame();

    giphy.SetFailing(false);
    // Taken before the second press and compared at the end, to show that the kept file was
    // uploaded and not written anew.
    const auto exported = std::filesystem::last_write_time(share->GifPath());
    Press(shareButton->GetGameObject());
    EXPECT_FALSE(share->IsExportingGif()) << "no second export";
    EXPECT_TRUE(share->IsUploadingGif());
    ASSERT_TRUE(RunUntilDone([&] { return !share->GiphyUrl().empty(); }));
    // The refused upload and the accepted one both count.
    EXPECT_EQ(giphy.Uploads(), 2);
    EXPECT_EQ(std::filesystem::last_write_time(share->GifPath()), exported);
}

TEST_F(ShareScreenTest, AnExportThatCannotBeWrittenEndsInAnAlertWithTheReason) {
    // An ordinary file stands where the data folder should be, so no shared folder can be made
    // below it and the export fails to write. This needs no special file permissions.
    const std::string plainFile = folder.Path() + "/not-a-folder";
    std::ofstream(plainFile) << "x";
    engine::ShareFolder::SetDataFolder(plainFile);
    PlayToGameOver();
    Press(shareButton->GetGameObject());
    ASSERT_TRUE(RunUntilDone([&] { return engine::DesktopAlerts::Default().Showing() != nullptr; }));
    EXPECT_EQ(engine::DesktopAlerts::Default().Showing()->title, "Export Failed");
    // The alert must carry the reason, so the name of the offending path has to appear in it.
    EXPECT_NE(engine::DesktopAlerts::Default().Showing()->message.find("not-a-folder"), std::string::npos);
    driver->RunFrame();
    EXPECT_FALSE(share->IsExportingGif());
    EXPECT_FALSE(Shown(share->modal)) << "the modal closes";
    EXPECT_TRUE(Shown(share->toolbar));
    EXPECT_EQ(giphy.Uploads(), 0);
}

TEST_F(ShareScreenTest, ThePictureIsSharedWithTheMessageAndTheFormatButtonsShowTheChoice) {
    // The two blanks in the name are deliberate: the message text keeps them, while the hashtag
    // drops every blank and becomes #BlockHopDeluxe.
    AppInfo::Instance()->APP_NAME = "Block  Hop Deluxe";
    PlayToGameOver();
    auto* player = share->clipPlayer->GetComponent<engine::ClipPlayerView>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->CurrentFrame(), -1) << "the clip starts 0.5 s after the screen shows";
    driver->RunSeconds(0.5);
    EXPECT_GE(player->CurrentFrame(), 0);
    // A 320 × 569 clip in a 600-unit-wide frame (auto height).
    EXPECT_NEAR(share->container->GetComponent<engine::UiRect>()->Size().y, 600.0f * 569.0f / 320.0f, 0.5f);
    // The chosen format's button has the enabled colour and the other one the disabled colour;
    // after the press below they change places.
    EXPECT_EQ(share->gifButton->GetGameObject().GetComponent<engine::UiImage>()->color,
              share->buttonEnableColor);
    EXPECT_EQ(share->pngButton->GetGameObject().GetComponent<engine::UiImage>()->color,
              share->buttonDisableColor);
    Press(share->pngButton->GetGameObject());
    EXPECT_EQ(share->ImageType, ShareUIController::ImageFormat::PNG);
    EXPECT_TRUE(Shown(engine::Ref<engine::GameObject>(&share->staticImage->GetGameObject())));
    EXPECT_FALSE(Shown(share->clipPlayer));
    EXPECT_EQ(share->gifButton->GetGameObject().GetComponent<engine::UiImage>()->color,
              share->buttonDisableColor);
    EXPECT_EQ(share->pngButton->GetGameObject().GetComponent<engine::UiImage>()->color,
              share->buttonEnableColor);
    // Read after the picture has been shown once, so any fitting to its frame is already done. If
    // fitting multiplied the current scale each time, the two presses below would change it.
    const engine::Vector3 scale = share->staticImage->GetTransform().LocalScale();
    // Switching back and forth does not scale the picture again.
    Press(share->gifButton->GetGameObject());
    Press(share->pngButton->GetGameObject());
    EXPECT_EQ(share->staticImage->GetTransform().LocalScale(), scale);

    // The PNG format is chosen by now, so this shares the picture at once and no waiting is
    // needed.
    Press(shareButton->GetGameObject());
    const auto& shared = Sheet().Last();
    EXPECT_EQ(shared.kind, engine::DesktopShareSheet::Kind::Picture);
    EXPECT_EQ(shared.picturePath, folder.Path() + "/shared/screenshot.png");
    // The run is over, so the score read here is still the one that went into the message.
    const int score = Quillo::ScoreManager::Instance()->Score();
    // The run just played is the challenge: without a page address, its code alone.
    ASSERT_TRUE(RunKeeper::Instance()->Last().has_value());
    // The code of the kept run appears three times below: in the message, in the page link after
    // #c=, and in the QR code read back from the saved picture.
    const std::string code = RunKeeper::Instance()->Last()->code;
    const std::string message =
        "Awesome! I've just scored " + std::to_string(score) + " in Block  Hop Deluxe! #BlockHopDeluxe";
    EXPECT_EQ(shared.message, message + "\nBeat me on my course: blockhop --challenge " + code);
    EXPECT_TRUE(std::filesystem::exists(shared.picturePath));
    EXPECT_EQ(ReadQrCode(shared.picturePath), code);

    // The desktop's sheet shows where it went and what was said, until closed.
    engine::ShareSheetView& view = engine::DesktopShareSheet::Default().View();
    ASSERT_TRUE(view.IsShown());
    EXPECT_NE(view.Text().find("screenshot.png in " + folder.Path() + "/shared"), std::string::npos)
        << view.Text();
    EXPECT_NE(view.Text().find(shared.message), std::string::npos) << view.Text();
    Press(*view.Button(engine::ShareSheetView::Action::Close));
    EXPECT_FALSE(view.IsShown());

    // With the page's address set, the link to it, and the code for a desktop; a stored address that
    // could carry anything but itself is not used.
    for (const auto& [stored, link] : std::vector<std::pair<std::string, std::string>>{
             {"http://127.0.0.1:8080/blockhop/", "http://127.0.0.1:8080/blockhop/#c=" + code},
             {"javascript:alert(1)", code},
             {"http://127.0.0.1:8080/x y", code}}) {
        // The address is stored before each press, as every share builds its message and QR code
        // afresh. The first value gives a link ending in #c= and the code; the other two leave the
        // code alone.
        engine::Settings::SetString(kPageUrlKey, stored);
        Press(shareButton->GetGameObject());
        const auto& again = Sheet().Last();
        // With the bare code the message ends in the command line to type; with a link it gives
        // the link first and the code on a line of its own.
        EXPECT_EQ(again.message,
                  link == code ? message + "\nBeat me on my course: blockhop --challenge " + code
                               : message + "\nBeat me on my course: " + link + "\nChallenge code: " + code)
            << stored;
        EXPECT_EQ(ReadQrCode(again.picturePath), link) << stored;
        // Closed in each round, so the next press reaches the share button and opens the sheet
        // again.
        Press(*view.Button(engine::ShareSheetView::Action::Close));
    }
}

TEST_F(ShareScreenTest, TheMessageTemplateIsFilledInOrder) {
    // tmpl is the message template, app the game's name, and expected the finished text for a
    // score of 12.
    struct Case {
        const char* name;
        const char* tmpl;
        const char* app;
        const char* expected;
    };
    // Placeholders match by exact case, so [Score] and [appname] stay as they are. [#AppName]
    // becomes # and the name without its blanks: " Big  Tall Tower " gives #BigTallTower, with the
    // outer and the double blanks gone.
    const Case cases[] = {
        {"the default", "Awesome! I've just scored [score] in [AppName]! [#AppName]", "My Game",
         "Awesome! I've just scored 12 in My Game! #MyGame"},
        {"no placeholders", "Just text [Score] [appname]", "My Game", "Just text [Score] [appname]"},
        {"every occurrence", "[score]/[score] [#AppName][#AppName]", "A B", "12/12 #AB#AB"},
        {"several blanks", "[#AppName]", " Big  Tall Tower ", "#BigTallTower"},
    };
    // Added once for all the cases; no run is played in this test, so the score stays at 12.
    Quillo::ScoreManager::Instance()->AddScore(12);
    for (const Case& c : cases) {
        Quillo::ScreenshotSharer::Instance()->shareMessage = c.tmpl;
        AppInfo::Instance()->APP_NAME = c.app;
        EXPECT_EQ(share->ConstructShareMessage(), c.expected) << c.name;
    }
}

TEST_F(ShareScreenTest, SharingWithNothingCapturedLogsAndSharesNothing) {
    engine::StderrCapture log;
    const int before = Sheet().Count();
    // Both captures are emptied and the share methods called directly, so their own checks are
    // what is tested. Each must return after one log line without opening the sheet: the missing
    // picture as information, the missing clip and the empty address as warnings.
    share->ImgTex.reset();
    share->AnimClip.reset();
    share->SharePNG();
    share->ShareGIF();
    share->ShareURL("");
    EXPECT_EQ(Sheet().Count(), before);
    const std::string text = log.Finish();
    EXPECT_EQ(engine::CountLinesWith(text, "info: SharePNG failed: no captured screenshot."), 1) << text;
    EXPECT_EQ(engine::CountLinesWith(text, "warning: ShareGIF failed: nothing was recorded."), 1) << text;
    EXPECT_EQ(engine::CountLinesWith(text, "warning: ShareURL failed: the given URL is invalid."), 1) << text;
}

}  // namespace

namespace {

// RunShare works the same widgets as a player and prints one JSON line for each share. The three
// shares cover a picture, an uploaded clip and a clip shared as a file.
TEST_F(ShareScreenTest, TheBotSharesThroughTheWidgetsAndPrintsTheOutcome) {
    PlayToGameOver();
    std::ostringstream png;
    EXPECT_TRUE(RunShare(*runtime, "png", png));
    EXPECT_EQ(png.str(), "{\"share\":\"png\",\"result\":\"shared\",\"file\":\"" + folder.Path() +
                             "/shared/screenshot.png\"}\n");
    EXPECT_EQ(share->ImageType, ShareUIController::ImageFormat::PNG) << "through the format button";
    // The sheet is closed after each share, so that it is out of the way of the next one.
    Press(*engine::DesktopShareSheet::Default().View().Button(engine::ShareSheetView::Action::Close));

    std::ostringstream gif;
    EXPECT_TRUE(RunShare(*runtime, "gif", gif));
    // After an upload the line carries both the link and the path of the exported file.
    EXPECT_EQ(
        gif.str(),
        "{\"share\":\"gif\",\"result\":\"shared\",\"url\":\"https://giphy.com/gifs/run42\",\"file\":\"" +
            folder.Path() + "/shared/animated_screenshot.gif\"}\n");
    Press(*engine::DesktopShareSheet::Default().View().Button(engine::ShareSheetView::Action::Close));

    // The server is set to refuse as well, so a link in the last output could not come from a new
    // upload.
    giphy.SetFailing(true);
    ForgetTheGiphyKey();
    std::ostringstream asFile;
    // A fresh screen state would export again; here the link is kept, so clear it through a new run.
    GameManager::Instance()->RestartGame(0.0f);
    // The restart reloads the scene, so the manager is tested for null until the new run is
    // playing.
    ASSERT_TRUE(RunUntil(
        [] {
            return GameManager::Instance() != nullptr &&
                   GameManager::Instance()->GetGameState() == GameState::Playing;
        },
        60));
    // Rebuilt while the new run is still going on, because the share root has to be hidden, and
    // before the game over that shows it.
    BuildShareScreen();
    ASSERT_TRUE(
        RunUntil([] { return GameManager::Instance()->GetGameState() == GameState::GameOver; }, 3000));
    // The same wait as in PlayToGameOver, for the clip to be stored and the screen to appear.
    driver->RunSeconds(1.1);
    // Without a key the GIF itself is shared: no upload is tried.
    EXPECT_TRUE(RunShare(*runtime, "gif", asFile));
    // No url field this time, and "uploaded":false at the end, which tells a file shared without
    // an upload from an uploaded clip.
    EXPECT_EQ(asFile.str(), "{\"share\":\"gif\",\"result\":\"shared\",\"file\":\"" + folder.Path() +
                                "/shared/animated_screenshot.gif\",\"uploaded\":false}\n");
}

}  // namespace
