/*
 * Drives preview, export, upload and hand-over to the share sheet from a single choice, ImageType.
 * OnEnable and SwitchFormat load the matching preview, and Share branches on the same value.
 * Sharing a clip can take several steps: ShareGIF picks up at the furthest stage reached, judged
 * by giphyUrl, then gifPath, then AnimClip, and the exporter's and uploader's callbacks fill in
 * those strings and start the next step. Two flags, isExportingGif and isUploadingGif, go up when
 * a job starts and come down in its completed or failed callback; Update turns them into the
 * modal's visibility.
 */
#include "game/sharing/ShareUIController.h"

#include <cstdio>

#include "game/progress/AppInfo.h"
#include "game/progress/ScoreManager.h"
#include "game/runs/ChallengeLink.h"
#include "game/runs/RunKeeper.h"
#include "game/sharing/ScreenshotSharer.h"
#include "game/sharing/SharedPicture.h"
#include "platform/capture/GifExporter.h"
#include "platform/capture/RecordedClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTree.h"
#include "platform/core/Transform.h"
#include "platform/net/GiphyUploader.h"
#include "platform/services/Alerts.h"
#include "platform/services/ClipPlayerView.h"
#include "platform/services/ShareFolder.h"
#include "platform/services/ShareSheet.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"

namespace {

void LogInfo(const std::string& text) {
    std::fprintf(stderr, "info: %s\n", text.c_str());
}

void LogWarning(const std::string& text) {
    std::fprintf(stderr, "warning: %s\n", text.c_str());
}

// An unset reference counts as hidden.
bool IsShown(const engine::Ref<engine::GameObject>& object) {
    return object && object->ActiveSelf();
}

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again: "a" to "aa" turns "a" into "aa" and stops. `from` must not be empty, since
// an empty text matches at every position and the loop would not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// Gives the live sharer's settings, or those of a default-built one when no instance exists, so
// callers need no null check. The result may refer to the live instance: fetch it anew in each
// method instead of keeping it.
const Quillo::ScreenshotSharer& Sharer() {
    static const Quillo::ScreenshotSharer defaults;
    const Quillo::ScreenshotSharer* sharer = Quillo::ScreenshotSharer::Instance();
    return sharer != nullptr ? *sharer : defaults;
}

}  // namespace

// Must run before the first preview is loaded, because the loaders use containerRT and
// clipPlayerComp, which are set here. OnEnable sees to that through created_, which also keeps a
// second player view from being added when the screen is shown again.
void ShareUIController::Create() {
    created_ = true;
    gifButtonImage = gifButton ? gifButton->GetGameObject().GetComponent<engine::UiImage>() : nullptr;
    pngButtonImage = pngButton ? pngButton->GetGameObject().GetComponent<engine::UiImage>() : nullptr;
    containerRT = container ? container->GetComponent<engine::UiRect>() : nullptr;
    if (containerRT) {
        // Both previews start at the container's size; LoadStaticImage later works out the
        // picture's scale from this size.
        const engine::Vector2 size = containerRT->Size();
        if (staticImage) {
            if (auto* rect = staticImage->GetGameObject().GetComponent<engine::UiRect>()) {
                rect->SetSize(size);
            }
        }
        if (clipPlayer) {
            if (auto* rect = clipPlayer->GetComponent<engine::UiRect>()) {
                rect->SetSize(size);
            }
        }
    }
    // Starting state: the toolbar is ready and nothing is in progress. From here the loaders show
    // the "nothing captured" messages, and Update and the progress methods control the rest.
    SetShown(modal, false);
    SetShown(noImageMsg, false);
    SetShown(noClipMsg, false);
    SetShown(toolbar, true);
    SetShown(statusbar, false);
    SetShown(giphyLogo, false);
    if (clipPlayer) {
        clipPlayerComp = clipPlayer->AddComponent<engine::ClipPlayerView>();
        // The player view has an enum of its own, so the value is mapped by name and does not
        // depend on the two enums having the same numbering.
        clipPlayerComp->scaleMode = scaleMode == ScaleMode::AutoHeight
                                        ? engine::ClipPlayerView::ScaleMode::AutoHeight
                                        : engine::ClipPlayerView::ScaleMode::AutoWidth;
    }
}

// The preview is loaded again at every showing, since ImgTex and AnimClip may have been replaced
// meanwhile. ImageType is left alone, so the screen reopens in the format last chosen.
void ShareUIController::OnEnable() {
    if (!created_) {
        Create();
    }
    if (ImageType == ImageFormat::PNG) {
        LoadStaticImage();
    } else {
        LoadAnimatedClip(clipStartDelay);
    }
}

// The modal follows this screen's own flags, while the logo asks the uploader itself. The button
// of the current format gets the enabled colour, the other the disabled one.
void ShareUIController::Update() {
    SetShown(modal, isExportingGif || isUploadingGif);
    SetShown(giphyLogo, engine::GiphyUploader::IsUploading());
    if (gifButtonImage) {
        gifButtonImage->color = ImageType == ImageFormat::GIF ? buttonEnableColor : buttonDisableColor;
    }
    if (pngButtonImage) {
        pngButtonImage->color = ImageType == ImageFormat::PNG ? buttonEnableColor : buttonDisableColor;
    }
}

void ShareUIController::SwitchFormat() {
    if (ImageType == ImageFormat::GIF) {
        ImageType = ImageFormat::PNG;
        LoadStaticImage();
    } else {
        ImageType = ImageFormat::GIF;
        LoadAnimatedClip(clipStartDelay);
    }
}

void ShareUIController::Share() {
    if (ImageType == ImageFormat::PNG) {
        SharePNG();
    } else {
        ShareGIF();
    }
}

void ShareUIController::LoadStaticImage() {
    // A clip load may still be waiting for its frame; left running, it would hide the picture
    // again and start the player.
    StopRoutine(clipLoading_);
    if (clipPlayerComp) {
        clipPlayerComp->Stop();
    }
    if (!ImgTex) {
        SetShown(noImageMsg, true);
    } else if (staticImage) {
        SetShown(noImageMsg, false);
        engine::UiRect* rect = staticImage->GetGameObject().GetComponent<engine::UiRect>();
        const engine::Vector2 current = rect != nullptr ? rect->Size() : engine::Vector2{0.0f};
        // Read before SetNativeSize changes the rect. With AutoHeight, a rect 300 wide and a
        // picture 600 wide give 0.5, which shrinks the picture to the old width. The ratio is
        // multiplied into the scale already there, so loading again with a rect that is now 600
        // wide gives 1 and leaves the scale as it was.
        const float ratio = scaleMode == ScaleMode::AutoHeight
                                ? current.x / static_cast<float>(ImgTex->width)
                                : current.y / static_cast<float>(ImgTex->height);
        staticImage->SetPicture(ImgTex);
        // The pixels may have been overwritten in place by a later capture.
        staticImage->MarkPictureChanged();
        staticImage->SetNativeSize();
        engine::Transform& transform = staticImage->GetTransform();
        transform.SetLocalScale(transform.LocalScale() * ratio);
        ScaleContainer(static_cast<float>(ImgTex->width) / static_cast<float>(ImgTex->height));
    }
    SetShown(clipPlayer, false);
    if (staticImage) {
        staticImage->GetGameObject().SetActive(true);
    }
}

void ShareUIController::LoadAnimatedClip(float playStartDelay) {
    // Only one load may be pending, or two quick calls would each start the player.
    StopRoutine(clipLoading_);
    clipLoading_ = StartRoutine(ClipLoading(playStartDelay));
}

// Swaps the static image for the player, then waits a frame before touching the clip, so the
// player's object is already active when Play is called. AnimClip is read after the wait, which
// means a clip set during that frame is the one shown.
engine::Routine ShareUIController::ClipLoading(float delay) {
    if (staticImage) {
        staticImage->GetGameObject().SetActive(false);
    }
    SetShown(clipPlayer, true);
    co_await engine::WaitForNextFrame{};
    if (!AnimClip) {
        SetShown(noClipMsg, true);
        co_return;
    }
    SetShown(noClipMsg, false);
    ScaleContainer(static_cast<float>(AnimClip->Width()) / static_cast<float>(AnimClip->Height()));
    if (clipPlayerComp) {
        clipPlayerComp->Play(AnimClip, delay, true);
    }
}

// Keeps one side and derives the other from `aspect`, width over height. A 300 by 200 container
// with aspect 0.75 becomes 300 by 400 with AutoHeight and 150 by 200 with AutoWidth. As the kept
// side never changes, repeating a call with the same aspect has no further effect. Zero and
// negative aspects are ignored, which also avoids dividing by zero.
void ShareUIController::ScaleContainer(float aspect) {
    if (!containerRT || aspect <= 0.0f) {
        return;
    }
    const engine::Vector2 size = containerRT->Size();
    containerRT->SetSize(scaleMode == ScaleMode::AutoHeight ? engine::Vector2{size.x, size.x / aspect}
                                                            : engine::Vector2{size.y * aspect, size.y});
}

namespace {

// The run the game-over screen shows: the clip shared is its, so the challenge is too.
const KeptRun* ShownRun() {
    const RunKeeper* keeper = RunKeeper::Instance();
    // The pointer is borrowed from the keeper: use it at once and do not store it.
    return keeper != nullptr && keeper->Shown() ? &*keeper->Shown() : nullptr;
}

}  // namespace

// An empty result makes ChallengeText add nothing and leaves the QR code off the picture.
std::string ShareUIController::ChallengeLinkOfShownRun() const {
    const KeptRun* run = ShownRun();
    return run != nullptr ? ChallengeLink(run->code) : std::string();
}

// The text begins with a line break, so callers can append it directly to the message. With link L
// and code C the desktop form is "Beat me on my course: L", then "Challenge code: C" on the next
// line.
std::string ShareUIController::ChallengeText() const {
    const std::string link = ChallengeLinkOfShownRun();
    if (link.empty()) {
        return "";
    }
    // A link that is not empty proves there is a shown run, so the pointer needs no check here.
    const std::string& code = ShownRun()->code;
    // Without a page to open, a friend plays the code in their own copy of the game.
    if (link == code) {
        return "\n" + challengeCaption + " blockhop --challenge " + code;
    }
#ifdef __EMSCRIPTEN__
    return "\n" + challengeCaption + " " + link;
#else
    return "\n" + challengeCaption + " " + link + "\n" + challengeCodeCaption + " " + code;
#endif
}

std::string ShareUIController::ConstructShareMessage() const {
    std::string message = Sharer().shareMessage;
    const Quillo::ScoreManager* scores = Quillo::ScoreManager::Instance();
    const AppInfo* app = AppInfo::Instance();
    const std::string name = app != nullptr ? app->APP_NAME : std::string();
    std::string tag = "#";
    // A hashtag ends at the first blank, so blanks are dropped from the name.
    for (char c : name) {
        if (c != ' ' && c != '\t') {
            tag += c;
        }
    }
    ReplaceAll(message, "[score]", std::to_string(scores != nullptr ? scores->Score() : 0));
    ReplaceAll(message, "[AppName]", name);
    ReplaceAll(message, "[#AppName]", tag);
    return message;
}

// The card is composed anew at each share, from the current score and the shown run's link, and is
// not cached as the GIF is.
void ShareUIController::SharePNG() {
    if (!ImgTex) {
        LogInfo("SharePNG failed: no captured screenshot.");
        return;
    }
    const Quillo::ScoreManager* scores = Quillo::ScoreManager::Instance();
    const engine::Image card = ComposeSharedPicture(*ImgTex, scores != nullptr ? scores->Score() : 0,
                                                    ChallengeLinkOfShownRun(), cardStyle);
    engine::ShareSheet::Current().ShareImage(card, Sharer().pngFilename,
                                             ConstructShareMessage() + ChallengeText(), "");
}

// Tests the latest stage first. After a failed upload gifPath is set but giphyUrl is still empty,
// so the next press uploads the existing file without encoding the clip again.
void ShareUIController::ShareGIF() {
    if (!giphyUrl.empty()) {
        ShareURL(giphyUrl);
    } else if (!gifPath.empty()) {
        if (CanUpload()) {
            UploadGIFToGiphy(gifPath);
        } else {
            ShareGifFile(gifPath);
        }
    } else if (AnimClip) {
        ExportGIF();
    } else {
        LogWarning("ShareGIF failed: nothing was recorded.");
    }
}

void ShareUIController::ExportGIF() {
    if (!AnimClip) {
        return;
    }
    const Quillo::ScreenshotSharer& sharer = Sharer();
    engine::GifExportSettings settings;
    settings.encode.loop = sharer.gifLoop;
    settings.encode.quality = sharer.gifQuality;
    settings.priority = sharer.gifThreadPriority;
    // The export can outlast this screen, so each callback tests the reference before using it.
    const engine::Ref<ShareUIController> self(this);
    engine::GifExportCallbacks callbacks;
    callbacks.progress = [self](const std::shared_ptr<engine::RecordedClip>& clip, float p) {
        if (self) {
            self->OnGifExportProgress(clip, p);
        }
    };
    callbacks.completed = [self](const std::shared_ptr<engine::RecordedClip>& clip, const std::string& path) {
        if (self) {
            self->OnGifExportCompleted(clip, path);
        }
    };
    callbacks.failed = [self](const std::shared_ptr<engine::RecordedClip>& clip, const std::string& reason) {
        if (self) {
            self->OnGifExportFailed(clip, reason);
        }
    };
    engine::GifExporter::Export(AnimClip, engine::ShareFolder::PathFor(sharer.gifFilename + ".gif"), settings,
                                callbacks);
    isExportingGif = true;
    ShowGifExportingProgress(0.0f);
}

void ShareUIController::OnGifExportProgress(const std::shared_ptr<engine::RecordedClip>&, float progress) {
    ShowGifExportingProgress(progress);
}

// The path is stored first, so later shares skip the encoding. Without a key the job ends here,
// with the toolbar back and the file shared. With one, the status bar stays up and restarts at 0
// for the upload; isUploadingGif goes up in the same call that lowers isExportingGif, so Update
// does not drop the modal in between.
void ShareUIController::OnGifExportCompleted(const std::shared_ptr<engine::RecordedClip>&,
                                             const std::string& path) {
    gifPath = path;
    isExportingGif = false;
    if (!CanUpload()) {
        ShowToolbar();
        ShareGifFile(path);
        return;
    }
    UploadGIFToGiphy(path);
    ShowGifUploadingProgress(0.0f);
}

// The account counts only when both its name and its key are set; with just one of them the answer
// depends on the installation's own key. UploadGIFToGiphy chooses between the two by the same
// test, so change both together.
bool ShareUIController::CanUpload() const {
    const Quillo::ScreenshotSharer& sharer = Sharer();
    return (!sharer.giphyUsername.empty() && !sharer.giphyApiKey.empty()) ||
           engine::GiphyUploader::HasOwnKey();
}

void ShareUIController::ShareGifFile(const std::string& path) {
    LogInfo("no Giphy key is set: sharing " + path + " itself");
    engine::ShareSheet::Current().ShareFile(path, "image/gif", ConstructShareMessage() + ChallengeText(),
                                            notUploadedText);
}

// gifPath is not set here, so the next share starts the export again.
void ShareUIController::OnGifExportFailed(const std::shared_ptr<engine::RecordedClip>&,
                                          const std::string& reason) {
    isExportingGif = false;
    ShowToolbar();
    engine::Alerts::Current().ShowOneButtonAlert("Export Failed", reason, "OK");
}

void ShareUIController::UploadGIFToGiphy(const std::string& path) {
    const Quillo::ScreenshotSharer& sharer = Sharer();
    engine::GiphyUploadParameters parameters;
    parameters.localImagePath = path;
    parameters.tags = sharer.giphyUploadTags;
    parameters.isHidden = false;
    const engine::Ref<ShareUIController> self(this);
    engine::GiphyUploadCallbacks callbacks;
    callbacks.progress = [self](float p) {
        if (self) {
            self->OnGiphyUploadProgress(p);
        }
    };
    callbacks.completed = [self](const std::string& url) {
        if (self) {
            self->OnGiphyUploadCompleted(url);
        }
    };
    callbacks.failed = [self](const std::string& error) {
        if (self) {
            self->OnGiphyUploadFailed(error);
        }
    };
    // Half-filled account settings are treated as none, and the upload goes out with the
    // installation's key.
    if (sharer.giphyUsername.empty() || sharer.giphyApiKey.empty()) {
        engine::GiphyUploader::Upload(parameters, callbacks);
    } else {
        engine::GiphyUploader::Upload(sharer.giphyUsername, sharer.giphyApiKey, parameters, callbacks);
    }
    isUploadingGif = true;
}

void ShareUIController::OnGiphyUploadProgress(float progress) {
    ShowGifUploadingProgress(progress);
}

// The link is kept before it is shared, so the next press shares it without another upload.
void ShareUIController::OnGiphyUploadCompleted(const std::string& url) {
    LogInfo("Giphy URL: " + url);
    isUploadingGif = false;
    giphyUrl = url;
    ShowToolbar();
    ShareURL(url);
}

// gifPath survives the failure, so a retry repeats only the upload.
void ShareUIController::OnGiphyUploadFailed(const std::string& error) {
    isUploadingGif = false;
    ShowToolbar();
    engine::Alerts::Current().ShowOneButtonAlert("Upload Failed",
                                                 "Uploading to Giphy has failed with error " + error, "OK");
}

// An empty URL from a finished upload also stops here. giphyUrl is then empty too, so the next
// share goes back to the file in gifPath.
void ShareUIController::ShareURL(const std::string& url) {
    if (url.empty()) {
        LogWarning("ShareURL failed: the given URL is invalid.");
        return;
    }
    engine::ShareSheet::Current().ShareLink(url, "");
}

// Called for every progress report, so visibility is changed only when it differs; only the bar's
// fill moves from one report to the next.
void ShareUIController::ShowGifExportingProgress(float progress) {
    if (IsShown(toolbar)) {
        SetShown(toolbar, false);
    }
    if (!IsShown(statusbar)) {
        SetShown(statusbar, true);
    }
    if (statusText) {
        statusText->SetText(gifExportingText);
    }
    if (progressBar) {
        progressBar->fillAmount = progress;
    }
}

void ShareUIController::ShowGifUploadingProgress(float progress) {
    if (IsShown(toolbar)) {
        SetShown(toolbar, false);
    }
    if (!IsShown(statusbar)) {
        SetShown(statusbar, true);
    }
    if (statusText) {
        statusText->SetText(gifUploadingText);
    }
    if (progressBar) {
        progressBar->fillAmount = progress;
    }
}

// Undoes what both progress methods do to the bars, so each path that ends a job without starting
// another must call it.
void ShareUIController::ShowToolbar() {
    SetShown(toolbar, true);
    SetShown(statusbar, false);
}
