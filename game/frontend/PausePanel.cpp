/*
 * Builds the pause overlay on a canvas of its own, with two views: the paused one (title, badge,
 * hint) and the countdown number. The controller is created first and given the dim panel, both
 * views and the two dim colours. Taps come back to it through one button over the whole overlay,
 * which starts hidden.
 */
#include "game/frontend/SceneLayout.h"
#include "game/frontend/ScreenBuilders.h"
#include "game/frontend/ScreenWidgets.h"
#include "game/screens/PauseUIController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiKit.h"
#include "platform/ui/UiLabel.h"

using engine::GameObject;
namespace palette = screen::palette;
namespace fonts = screen::fonts;
namespace layout = screen::pause;

void ComposePausePanel(engine::Runtime& runtime) {
    // The controller has an object of its own outside the canvas, so it stays active while the
    // overlay is switched off.
    auto& controller = *runtime.CreateObject("PauseUIController")->AddComponent<PauseUIController>();
    controller.pausedDim = palette::kDim;
    controller.countdownDim = palette::kPauseCountdownDim;
    GameObject* canvas = runtime.CreateObject("PauseCanvas");
    engine::UiKit::AddCanvas(*canvas, layout::kSortOrder);

    GameObject* root = UiFill(*canvas, screen::names::kPauseOverlay);
    controller.overlay = root;
    controller.dim = AddPanel(*root, palette::kDim, 0.0f, false);
    // The whole overlay is the button: no tap on it reaches the run, and any tap resumes.
    const engine::Ref<PauseUIController> ref(&controller);
    // The reference is tested on each tap, in case the controller is gone before the overlay. A
    // white tint leaves the dim colour as it is during a press.
    AddButton(*root, [ref] {
        if (ref) {
            ref->OnTap();
        }
    })->pressedTint = palette::kWhite;

    GameObject* column = UiColumn(*root);
    GameObject* pausedGroup = UiFill(*column, "Paused");
    controller.pausedGroup = pausedGroup;
    GameObject* title = UiNode(*pausedGroup, "Title", layout::kTitle);
    AddText(*title, "Text", screen::text::kPaused, fonts::kDisplay, layout::kTitleSize, palette::kWhite,
            true);
    GameObject* badge = UiNode(*pausedGroup, "Badge", layout::kBadge);
    // Half the width of 300 as radius turns the square panel into a disc.
    engine::UiImage* disc = AddPanel(*badge, palette::kPlay, layout::kBadge.size.x / 2.0f, true);
    disc->borderWidth = screen::main::kPlayBorder;
    disc->borderColor = palette::kPlayBorder;
    AddText(*badge, "Icon", screen::icons::kPlay, fonts::kIcons, layout::kBadgeIconSize, palette::kWhite,
            true);
    GameObject* hint = UiNode(*pausedGroup, "Hint", layout::kHint);
    AddText(*hint, "Text", screen::text::kTapToResume, fonts::kDisplay, layout::kHintSize, palette::kWhite,
            true);

    // A sibling of the paused group with the same centre as its badge, (540, 1000), so the number
    // can take the badge's place when the group is hidden.
    GameObject* number = UiNode(*column, "Countdown", layout::kCountdown);
    controller.countdown =
        AddText(*number, "Text", "3", fonts::kDisplay, layout::kCountdownSize, palette::kWhite, true);
    root->SetActive(false);
}
