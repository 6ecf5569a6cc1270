#include "game/frontend/SceneLayout.h"
#include "game/frontend/ScreenParts.h"
#include "game/frontend/ScreenWidgets.h"
#include "game/look/SceneVisuals.h"
#include "game/screens/CharacterNameLabel.h"
#include "game/screens/UIManager.h"
#include "game/tuning/SceneTuning.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"

using engine::GameObject;
namespace palette = screen::palette;
namespace fonts = screen::fonts;
namespace icons = screen::icons;
namespace layout = screen::characters;

CharacterPanelParts ComposeCharacterPanel(engine::Runtime& runtime, const ManagerCall& call) {
    CharacterPanelParts parts;
    // The carousel and the camera that draws it over the blurred game stand apart from the course,
    // upright and square to each other, so the row runs across the screen wherever the game's camera is.
    parts.root = runtime.CreateObject("CharacterSelectionUI");
    parts.root->GetTransform().SetPosition(layout::kStage);
    GameObject* cameraObject = GameObject::Create("CharacterSelectionCamera", parts.root);
    cameraObject->GetTransform().SetLocalPosition(layout::kCameraOffset);
    cameraObject->GetTransform().SetLocalEulerAngles({layout::kCameraPitch, layout::kCameraYaw, 0.0f});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = layout::kCameraFieldOfView;
    camera->cullingMask = engine::Layers::Mask(kCharacterSelectionLayer);
    camera->clearMode = engine::Camera::ClearMode::DepthOnly;
    camera->depth = 1.0f;
    camera->farClipPlane = layout::kCameraFarPlane;

    GameObject* canvasObject = GameObject::Create("CharacterSelectionCanvas", parts.root);
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->sortOrder = 1;
    canvasObject->AddComponent<engine::UiRect>();
    GameObject* column = UiColumn(*canvasObject);

    // The back button and the balance sit in the window's top corners, as the main screen's header.
    GameObject* top = HeaderStrip(*canvasObject, "Header");
    RoundButton(*top, screen::names::kCharactersBack, layout::kBack, palette::kMenu, icons::kBack,
                palette::kInk, [call] { call(&UIManager::CloseCharacterSelectionScene); });
    parts.totalCoins = CounterPill(*RightCorner(*top), "Coins", screen::header::kCoins, true);

    GameObject* title = UiNode(*column, "Title", layout::kTitle);
    AddText(*title, "Text", screen::text::kCharacters, fonts::kDisplay, layout::kTitleSize, palette::kWhite,
            true);

    GameObject* name = UiNode(*column, "CharacterName", layout::kName);
    name->AddComponent<CharacterNameLabel>()->label =
        AddText(*name, "Text", "", fonts::kDisplay, layout::kNameSize, palette::kHint, true);

    // Round glass buttons that step the row; the carousel binds them.
    parts.leftChevron = RoundButton(*column, screen::names::kCharactersLeft, layout::kSwipeLeft,
                                    palette::kPill, icons::kLeft, palette::kWhite, nullptr);
    parts.rightChevron = RoundButton(*column, screen::names::kCharactersRight, layout::kSwipeRight,
                                     palette::kPill, icons::kRight, palette::kWhite, nullptr);

    GameObject* price = UiNode(*column, "Price", layout::kPrice);
    const float coin = layout::kPrice.size.y * 0.8f;
    parts.priceImg =
        CoinBadge(*price, "PriceCoin", {{coin / 2.0f + 30.0f, layout::kPrice.size.y / 2.0f}, {coin, coin}});
    GameObject* priceBox =
        UiNode(*price, "PriceBox",
               {{(layout::kPrice.size.x + coin + 30.0f) / 2.0f, layout::kPrice.size.y / 2.0f},
                {layout::kPrice.size.x - coin - 50.0f, layout::kPrice.size.y}});
    parts.priceText =
        AddText(*priceBox, "PriceText", "0", fonts::kDisplay, layout::kPriceSize, palette::kWhite, true);

    const auto action = [&](const char* buttonName, engine::Color fill, const char* icon, const char* text) {
        engine::UiLabel* caption = nullptr;
        GameObject* button =
            PillButton(*column, buttonName, layout::kAction, fill, icon, text, nullptr, &caption);
        caption->fontSize = layout::kActionTextSize;
        return button;
    };
    parts.selectButon = action("SelectButton", palette::kSelect, icons::kCheck, screen::text::kSelect);
    parts.unlockButton = action("UnlockButton", palette::kUnlock, icons::kUnlock, screen::text::kUnlock);
    parts.lockButton = action("LockButton", palette::kLocked, icons::kLock, screen::text::kLocked);

    parts.scroller = GameObject::Create("CharacterScroller", parts.root);
    parts.scroller->SetLayer(kCharacterSelectionLayer);
    parts.scroller->AddComponent<StageLayer>();
    parts.root->SetActive(false);
    return parts;
}
