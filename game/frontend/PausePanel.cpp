#include "game/frontend/SceneLayout.h"
#include "game/frontend/ScreenParts.h"
#include "game/frontend/ScreenWidgets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"

using engine::GameObject;
namespace palette = screen::palette;
namespace fonts = screen::fonts;
namespace layout = screen::pause;

PauseParts ComposePausePanel(engine::Runtime& runtime, std::function<void()> onTap) {
    GameObject* canvas = runtime.CreateObject("PauseCanvas");
    canvas->AddComponent<engine::Canvas>()->sortOrder = layout::kSortOrder;
    canvas->AddComponent<engine::UiRect>();

    PauseParts parts;
    parts.root = UiFill(*canvas, screen::names::kPauseOverlay);
    parts.dim = AddPanel(*parts.root, palette::kDim, 0.0f, false);
    // The whole overlay is the button: no tap on it reaches the run, and any tap resumes.
    auto* button = parts.root->AddComponent<engine::UiButton>();
    button->pressedTint = palette::kWhite;
    Bind(*button, std::move(onTap));

    GameObject* column = UiColumn(*parts.root);
    parts.pausedGroup = UiFill(*column, "Paused");
    GameObject* title = UiNode(*parts.pausedGroup, "Title", layout::kTitle);
    AddText(*title, "Text", screen::text::kPaused, fonts::kDisplay, layout::kTitleSize, palette::kWhite,
            true);
    GameObject* badge = UiNode(*parts.pausedGroup, "Badge", layout::kBadge);
    engine::UiImage* disc = AddPanel(*badge, palette::kPlay, layout::kBadge.size.x / 2.0f, true);
    disc->borderWidth = screen::main::kPlayBorder;
    disc->borderColor = palette::kPlayBorder;
    AddText(*badge, "Icon", screen::icons::kPlay, fonts::kIcons, layout::kBadgeIconSize, palette::kWhite,
            true);
    GameObject* hint = UiNode(*parts.pausedGroup, "Hint", layout::kHint);
    AddText(*hint, "Text", screen::text::kTapToResume, fonts::kDisplay, layout::kHintSize, palette::kWhite,
            true);

    GameObject* number = UiNode(*column, "Countdown", layout::kCountdown);
    parts.countdown =
        AddText(*number, "Text", "3", fonts::kDisplay, layout::kCountdownSize, palette::kWhite, true);
    parts.root->SetActive(false);
    return parts;
}
