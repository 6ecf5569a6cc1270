/*
 * Builds the share screen under an object the caller supplies and wires it to a ShareUIController
 * added to that same object. The controller comes first, because nearly everything made afterwards
 * is stored in one of its fields: preview container, image, clip player, messages, format chips,
 * status line and progress bar. Presses travel the other way, through listeners that hold a Ref to
 * the controller and call SwitchFormat or Share. A BusyShade on the same object is given the press
 * blocker and the dark shade.
 */
#include "game/frontend/SceneLayout.h"
#include "game/frontend/ScreenBuilders.h"
#include "game/frontend/ScreenWidgets.h"
#include "game/screens/BusyShade.h"
#include "game/sharing/ShareUIController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiBlocker.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiKit.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"

using engine::GameObject;
using engine::UiLabel;
namespace palette = screen::palette;
namespace fonts = screen::fonts;
namespace layout = screen::share;

namespace {

// Centred on its parent, so it stays centred when the parent is resized to the capture's shape.
GameObject* Centered(GameObject& parent, const std::string& name, engine::Vector2 size) {
    // The first pair is the anchor, the middle of the parent, and the second the offset from it.
    // With a zero offset the two centres coincide at any parent size.
    return engine::UiKit::Node(parent, name, {0.5f, 0.5f}, {0.0f, 0.0f}, size);
}

// Made hidden, since until a capture has been tried there is nothing to report. The text wraps
// inside the fixed message box, which doesn't follow the container's size.
GameObject* NoPreviewMessage(GameObject& container, const std::string& name, const char* text) {
    GameObject* message = Centered(container, name, layout::kNoPreview.size);
    AddText(*message, "Text", text, fonts::kDisplay, layout::kNoPreviewSize, palette::kOff, false)->wrap =
        true;
    message->SetActive(false);
    return message;
}

// A format chip: an icon and a caption on a rounded face the share screen tints.
engine::UiButton* FormatButton(GameObject& toolbar, const std::string& name, const screen::Box& box,
                               const char* icon, const char* text) {
    // Returns the button with no action; the caller binds one. The face starts in the "off"
    // colour, the same value the controller gets as `buttonDisableColor`, so an untinted chip
    // already looks unselected.
    GameObject* object = UiNode(toolbar, name, box);
    AddPanel(*object, palette::kFormatOff, layout::kFormatRadius, false);
    const float h = box.size.y;
    // Both boxes are derived from the chip's size. For a chip 300 wide and 100 high the icon box
    // is centred at x 45 and 50 wide, so it spans 20 to 70; the caption box is centred at 180 and
    // 230 wide, so it spans 65 to 295.
    GameObject* iconBox = UiNode(*object, "IconBox", {{h * 0.45f, h / 2.0f}, {h * 0.5f, h}});
    AddText(*iconBox, "Icon", icon, fonts::kIcons, layout::kFormatIconSize, palette::kWhite, false);
    GameObject* textBox = UiNode(*object, "CaptionBox",
                                 {{(box.size.x + h * 0.6f) / 2.0f, h / 2.0f}, {box.size.x - h * 0.7f, h}});
    AddText(*textBox, "Caption", text, fonts::kDisplay, layout::kFormatTextSize, palette::kWhite, false);
    return engine::UiKit::AddButton(*object, nullptr);
}

}  // namespace

// The reference returned is to a component owned by `shareUI`, so it is good only as long as that
// object lives. Whether `shareUI` itself is active is left to the caller.
ShareUIController& ComposeSharePanel(GameObject& shareUI, bool portrait) {
    auto& share = *shareUI.AddComponent<ShareUIController>();
    // The capture has the window's shape: its longer side fills the preview frame.
    share.scaleMode =
        portrait ? ShareUIController::ScaleMode::AutoWidth : ShareUIController::ScaleMode::AutoHeight;
    share.buttonEnableColor = palette::kFormatOn;
    share.buttonDisableColor = palette::kFormatOff;
    share.cardStyle.font = fonts::kDisplay;
    share.cardStyle.band = palette::kInk;
    share.cardStyle.accent = palette::kGold;
    share.cardStyle.text = palette::kWhite;
    share.cardStyle.outline = palette::kOutline;
    share.cardStyle.title = screen::text::kTitle;
    share.cardStyle.dare = screen::text::kDare;
    // The listeners below copy this Ref instead of the reference and test it on each press, so one
    // that fires after the controller is gone does nothing.
    const engine::Ref<ShareUIController> ref(&share);

    // Every window edge is within this reach of the card.
    const float reach = screen::kReference.y * 2.0f;
    GameObject* shade = UiFill(shareUI, "Shade");
    // Negative insets push each edge outwards, past `shareUI`, so the shade covers the window and
    // not just the card's area.
    shade->GetComponent<engine::UiRect>()->Fill(-reach, -reach, -reach, -reach);
    AddPanel(*shade, palette::kBusy, 0.0f, false);
    shade->SetActive(false);

    GameObject* card = UiFill(shareUI, "Card");
    AddPanel(*card, palette::kCard, screen::shape::kCardRadius, true);

    // Square until the capture's shape is known; the share screen fits it to the capture.
    const float m = layout::kPreviewMax;
    GameObject* container = UiNode(shareUI, "Container", {layout::kPreviewCenter, {m, m}});
    share.container = container;
    GameObject* frame = UiFill(*container, "Frame");
    // Stretched over the container with negative insets, the frame keeps the same margin on every
    // side when the container is resized.
    frame->GetComponent<engine::UiRect>()->Fill(-layout::kFrameMargin, -layout::kFrameMargin,
                                                -layout::kFrameMargin, -layout::kFrameMargin);
    AddPanel(*frame, palette::kPhotoFrame, layout::kFrameRadius, false);
    // The picture and the clip player take the same centred square, as only one format is
    // previewed at a time.
    share.staticImage = Centered(*container, "StaticImage", {m, m})->AddComponent<engine::UiImage>();
    share.clipPlayer = Centered(*container, "ClipPlayer", {m, m});
    share.noImageMsg = NoPreviewMessage(*container, "NoImageMsg", screen::text::kNoPicture);
    share.noClipMsg = NoPreviewMessage(*container, "NoClipMsg", screen::text::kNoClip);

    GameObject* toolbar = UiFill(shareUI, "Toolbar");
    share.toolbar = toolbar;
    GameObject* caption = UiNode(*toolbar, "Caption", layout::kCaption);
    AddText(*caption, "Text", screen::text::kShareCaption, fonts::kDisplay, layout::kCaptionSize,
            palette::kInk, false);
    // One action serves both chips: SwitchFormat takes no argument, so the current format is the
    // controller's state and not something the chip passes along.
    const auto switchFormat = [ref] {
        if (ref) {
            ref->SwitchFormat();
        }
    };
    engine::UiButton* gif = FormatButton(*toolbar, screen::names::kGifButton, layout::kGif,
                                         screen::icons::kFilm, screen::text::kGif);
    Bind(*gif, switchFormat);
    share.gifButton = gif;
    engine::UiButton* png = FormatButton(*toolbar, screen::names::kPngButton, layout::kPng,
                                         screen::icons::kPicture, screen::text::kPng);
    Bind(*png, switchFormat);
    share.pngButton = png;
    // Built without an action of its own; Share is added as a listener just below, behind the same
    // Ref test as the chips.
    GameObject* shareButton =
        PillButton(*toolbar, screen::names::kShareButton, layout::kShareButton, palette::kShare,
                   screen::icons::kShare, screen::text::kShare, nullptr);
    shareButton->GetComponent<engine::UiButton>()->AddListener([ref] {
        if (ref) {
            ref->Share();
        }
    });

    // While a clip is exported or uploaded nothing takes a press, the card's buttons included.
    GameObject* modal = UiFill(shareUI, "Modal");
    share.modal = modal;
    modal->AddComponent<engine::UiBlocker>();
    // Added only now because it needs both objects: `modal`, which takes the presses, and `shade`,
    // which was made hidden near the start.
    auto* busy = shareUI.AddComponent<BusyShade>();
    busy->blocker = modal;
    busy->shade = shade;

    // In the toolbar's place while it is hidden: the progress of the step under way.
    GameObject* statusbar = UiFill(shareUI, "Statusbar");
    share.statusbar = statusbar;
    GameObject* status = UiNode(*statusbar, "Status", layout::kStatus);
    share.statusText =
        AddText(*status, "Text", "", fonts::kDisplay, layout::kStatusSize, palette::kInk, false);
    GameObject* track = UiNode(*statusbar, "Track", layout::kTrack);
    // A radius of half the height makes the ends full half circles; the bar inside uses the same
    // radius so that its ends match the track's.
    AddPanel(*track, palette::kTrack, layout::kTrack.size.y / 2.0f, false);
    GameObject* bar = UiFill(*track, "Progress");
    engine::UiImage* progress = AddPanel(*bar, palette::kShare, layout::kTrack.size.y / 2.0f, false);
    // The bar always has the track's full size; progress shows through `fillAmount`, from 0
    // (empty, as here) to 1, and not by resizing the object.
    progress->fillMethod = engine::UiImage::FillMethod::Horizontal;
    progress->fillAmount = 0.0f;
    share.progressBar = progress;

    // No Giphy artwork here: its name in the display font beside a film icon, as a plain mark.
    GameObject* giphyLogo = UiNode(shareUI, "GiphyLogo", layout::kGiphyLogo);
    share.giphyLogo = giphyLogo;
    AddPanel(*giphyLogo, palette::kGiphy, layout::kGiphyLogo.size.y / 2.0f, false);
    const float h = layout::kGiphyLogo.size.y;
    // The two boxes meet without overlapping. On a mark 200 wide and 50 high the icon box spans 10
    // to 60, and the name box, centred at 125 and 130 wide, spans 60 to 190, leaving 10 at either
    // end.
    GameObject* film = UiNode(*giphyLogo, "IconBox", {{h * 0.7f, h / 2.0f}, {h, h}});
    AddText(*film, "Icon", screen::icons::kFilm, fonts::kIcons, layout::kGiphyIconSize, palette::kWhite,
            false);
    GameObject* name = UiNode(
        *giphyLogo, "NameBox",
        {{(layout::kGiphyLogo.size.x + h) / 2.0f, h / 2.0f}, {layout::kGiphyLogo.size.x - h * 1.4f, h}});
    AddText(*name, "Name", screen::text::kGiphy, fonts::kDisplay, layout::kGiphyTextSize, palette::kWhite,
            false);
    return share;
}
