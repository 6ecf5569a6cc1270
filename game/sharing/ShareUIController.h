#pragma once

#include <memory>
#include <string>

#include "game/sharing/SharedPicture.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Image.h"
#include "platform/ui/Color.h"

namespace engine {
class ClipPlayerView;
class GameObject;
class RecordedClip;
class UiButton;
class UiImage;
class UiLabel;
class UiRect;
}  // namespace engine

/// The share screen: previews the run's clip or still picture (the player switches between them)
/// and shares the one on display: the picture with a message, the clip exported to a GIF,
/// uploaded to Giphy and shared as a link (or, with no Giphy key set, the GIF file itself). The exported file
/// and the link are kept, so a second share of the same run skips the steps already done.
class ShareUIController : public engine::ComponentOf<ShareUIController> {
public:
    enum class ImageFormat { GIF = 0, PNG = 1 };
    enum class ScaleMode { AutoHeight = 0, AutoWidth = 1 };

    // References the scene sets (all required).
    engine::Ref<engine::GameObject> container;
    engine::Ref<engine::GameObject> modal;
    engine::Ref<engine::UiImage> staticImage;
    engine::Ref<engine::GameObject> noImageMsg;
    engine::Ref<engine::GameObject> clipPlayer;
    engine::Ref<engine::GameObject> noClipMsg;
    engine::Ref<engine::GameObject> toolbar;
    engine::Ref<engine::GameObject> statusbar;
    engine::Ref<engine::UiLabel> statusText;
    engine::Ref<engine::UiImage> progressBar;
    engine::Ref<engine::UiButton> gifButton;
    engine::Ref<engine::UiButton> pngButton;
    engine::Ref<engine::GameObject> giphyLogo;

    ScaleMode scaleMode = ScaleMode::AutoHeight;
    engine::Color buttonEnableColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color buttonDisableColor{0.5f, 0.5f, 0.5f, 1.0f};
    std::string gifExportingText = "GENERATING GIF";
    std::string gifUploadingText = "UPLOADING TO GIPHY";
    /// Said with a GIF shared as a file because no Giphy key is set.
    std::string notUploadedText = "Not uploaded to Giphy: no Giphy key is set, so the GIF itself is shared.";
    /// The band of the shared picture, and the lines that dare a friend under the message.
    SharedPictureStyle cardStyle;
    std::string challengeCaption = "Beat me on my course:";
    std::string challengeCodeCaption = "Challenge code:";
    /// Seconds before the clip preview starts playing.
    float clipStartDelay = 0.5f;

    /// The still picture to preview and share; set by the main screen before the screen is shown.
    std::shared_ptr<const engine::Image> ImgTex;
    /// The clip to preview and export; set by the main screen.
    std::shared_ptr<engine::RecordedClip> AnimClip;
    ImageFormat ImageType = ImageFormat::GIF;

    void OnEnable() override;
    void Update() override;

    /// Bound to the format buttons.
    void SwitchFormat();
    /// Bound to the share button.
    void Share();

    void SharePNG();
    void ShareGIF();
    void LoadStaticImage();
    void LoadAnimatedClip(float playStartDelay);
    void ScaleContainer(float aspect);
    void ExportGIF();
    void UploadGIFToGiphy(const std::string& path);
    /// Whether a Giphy key is set (the account's or this installation's); without one a GIF is
    /// shared as a file instead of uploaded.
    bool CanUpload() const;
    /// Shares the exported GIF itself, saying that it was not uploaded.
    void ShareGifFile(const std::string& path);
    void ShareURL(const std::string& url);
    std::string ConstructShareMessage() const;
    /// The challenge link of the run just played or watched (the bare code without a page URL); empty
    /// when there is none.
    std::string ChallengeLinkOfShownRun() const;
    /// The lines added to a shared picture's message: the challenge link, and on the desktop the code.
    std::string ChallengeText() const;
    void ShowGifExportingProgress(float progress);
    void ShowGifUploadingProgress(float progress);
    void ShowToolbar();

    void OnGifExportProgress(const std::shared_ptr<engine::RecordedClip>& clip, float progress);
    void OnGifExportCompleted(const std::shared_ptr<engine::RecordedClip>& clip, const std::string& path);
    /// The export's failure: without it the screen would wait for ever behind its modal.
    void OnGifExportFailed(const std::shared_ptr<engine::RecordedClip>& clip, const std::string& reason);
    void OnGiphyUploadProgress(float progress);
    void OnGiphyUploadCompleted(const std::string& url);
    void OnGiphyUploadFailed(const std::string& error);

    bool IsExportingGif() const { return isExportingGif; }
    bool IsUploadingGif() const { return isUploadingGif; }
    const std::string& GifPath() const { return gifPath; }
    const std::string& GiphyUrl() const { return giphyUrl; }

private:
    engine::Routine ClipLoading(float delay);
    /// The creation steps, the first time the screen is shown.
    void Create();

    bool isExportingGif = false;
    bool isUploadingGif = false;
    std::string gifPath;
    std::string giphyUrl;
    engine::Ref<engine::UiRect> containerRT;
    engine::Ref<engine::UiImage> gifButtonImage;
    engine::Ref<engine::UiImage> pngButtonImage;
    engine::Ref<engine::ClipPlayerView> clipPlayerComp;
    std::uint64_t clipLoading_ = 0;
    bool created_ = false;
};
