/*
 * Builds the character selection panel under one root object: its own camera, a canvas with
 * header, title, name, price and buttons, and the carousel. The widgets are made first, and those
 * that act on the carousel get no action yet. Once the scroller exists it is handed the labels and
 * buttons, and listeners that call back into it are added. Closing takes another path, through
 * `call` to a UIManager method. The root is stored in the manager and switched off at the end, so
 * the panel starts hidden.
 */
#include "game/characters/CharacterScroller.h"
#include "game/frontend/SceneLayout.h"
#include "game/frontend/ScreenBuilders.h"
#include "game/frontend/ScreenWidgets.h"
#include "game/look/SceneVisuals.h"
#include "game/screens/CharacterNameLabel.h"
#include "game/screens/UIManager.h"
#include "game/tuning/SceneTuning.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Runtime.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiKit.h"
#include "platform/ui/UiLabel.h"

using engine::GameObject;
namespace palette = screen::palette;
namespace fonts = screen::fonts;
namespace icons = screen::icons;
namespace layout = screen::characters;

void ComposeCharacterPanel(engine::Runtime& runtime, UIManager& manager, const ManagerCall& call) {
    // The carousel and the camera that draws it over the blurred game stand apart from the course,
    // upright and square to each other, so the row runs across the screen wherever the game's camera is.
    GameObject* root = runtime.CreateObject("CharacterSelectionUI");
    manager.characterSelectionUI = root;
    root->GetTransform().SetPosition(layout::kStage);
    GameObject* cameraObject = GameObject::Create("CharacterSelectionCamera", root);
    // Local to the root, so the camera goes with the stage: with the stage at (0, 400, 0) and an
    // offset of (0, 2.1, 9.7) it stands at (0, 402.1, 9.7) in the world.
    cameraObject->GetTransform().SetLocalPosition(layout::kCameraOffset);
    cameraObject->GetTransform().SetLocalEulerAngles({layout::kCameraPitch, layout::kCameraYaw, 0.0f});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = layout::kCameraFieldOfView;
    camera->fitAspect = layout::kCameraFitAspect;
    // This has to be the layer given to the scroller object below, or the camera leaves the row
    // out.
    camera->cullingMask = engine::Layers::Mask(kCharacterSelectionLayer);
    // Only depth is cleared, so the picture already drawn stays visible behind the copies.
    camera->clearMode = engine::Camera::ClearMode::DepthOnly;
    camera->depth = 1.0f;
    camera->farClipPlane = layout::kCameraFarPlane;

    GameObject* canvasObject = GameObject::Create("CharacterSelectionCanvas", root);
    engine::UiKit::AddCanvas(*canvasObject, 1);
    GameObject* column = UiColumn(*canvasObject);

    // The back button and the balance sit in the window's top corners, as the main screen's header.
    GameObject* top = HeaderStrip(*canvasObject, "Header");
    // `call` is a reference parameter, and the capture copies the object it refers to, so the
    // click still works after this function has returned.
    RoundButton(*top, screen::names::kCharactersBack, layout::kBack, palette::kMenu, icons::kBack,
                palette::kInk, [call] { call(&UIManager::CloseCharacterSelectionScene); });
    // The box's centre has x = -215, counted leftwards from the right corner, so it needs that
    // corner as its parent.
    engine::UiLabel* totalCoins = CounterPill(*RightCorner(*top), "Coins", screen::header::kCoins, true);

    GameObject* title = UiNode(*column, "Title", layout::kTitle);
    AddText(*title, "Text", screen::text::kCharacters, fonts::kDisplay, layout::kTitleSize, palette::kWhite,
            true);

    GameObject* name = UiNode(*column, "CharacterName", layout::kName);
    name->AddComponent<CharacterNameLabel>()->label =
        AddText(*name, "Text", "", fonts::kDisplay, layout::kNameSize, palette::kHint, true);

    // Round glass buttons that step the row; the carousel binds them.
    GameObject* leftChevron = RoundButton(*column, screen::names::kCharactersLeft, layout::kSwipeLeft,
                                          palette::kPill, icons::kLeft, palette::kWhite, nullptr);
    GameObject* rightChevron = RoundButton(*column, screen::names::kCharactersRight, layout::kSwipeRight,
                                           palette::kPill, icons::kRight, palette::kWhite, nullptr);

    GameObject* price = UiNode(*column, "Price", layout::kPrice);
    // The badge is 80% of the row's height: 110 x 0.8 = 88. Its centre at 44 + 30 = 74 leaves 30
    // units free at the left, so it spans 30 to 118.
    const float coin = layout::kPrice.size.y * 0.8f;
    GameObject* priceImg =
        CoinBadge(*price, "PriceCoin", {{coin / 2.0f + 30.0f, layout::kPrice.size.y / 2.0f}, {coin, coin}});
    // The number takes the rest of the row: its centre is (420 + 88 + 30) / 2 = 269 and its width
    // 420 - 88 - 50 = 282, so it spans 128 to 410, with 10 units free on each side.
    GameObject* priceBox =
        UiNode(*price, "PriceBox",
               {{(layout::kPrice.size.x + coin + 30.0f) / 2.0f, layout::kPrice.size.y / 2.0f},
                {layout::kPrice.size.x - coin - 50.0f, layout::kPrice.size.y}});
    engine::UiLabel* priceText =
        AddText(*priceBox, "PriceText", "0", fonts::kDisplay, layout::kPriceSize, palette::kWhite, true);

    // The three buttons share the box `kAction`, so they lie on top of each other and just one
    // should be active at a time. `PillButton` hands back its caption through the last argument,
    // and the size can be changed only after that call.
    const auto action = [&](const char* buttonName, engine::Color fill, const char* icon, const char* text) {
        engine::UiLabel* caption = nullptr;
        GameObject* button =
            PillButton(*column, buttonName, layout::kAction, fill, icon, text, nullptr, &caption);
        caption->fontSize = layout::kActionTextSize;
        return button;
    };
    GameObject* select = action("SelectButton", palette::kSelect, icons::kCheck, screen::text::kSelect);
    GameObject* unlock = action("UnlockButton", palette::kUnlock, icons::kUnlock, screen::text::kUnlock);
    GameObject* lock = action("LockButton", palette::kLocked, icons::kLock, screen::text::kLocked);

    // The carousel comes after the widgets it drives, its object last in the panel.
    GameObject* scrollerObject = GameObject::Create("CharacterScroller", root);
    scrollerObject->SetLayer(kCharacterSelectionLayer);
    scrollerObject->AddComponent<StageLayer>();
    auto* scroller = scrollerObject->AddComponent<CharacterScroller>();
    scroller->totalCoins = totalCoins;
    scroller->priceText = priceText;
    scroller->priceImg = priceImg;
    scroller->selectButon = select;
    scroller->unlockButton = unlock;
    scroller->lockButton = lock;
    // Every button's click sound is bound already; the locked one does nothing more.
    const engine::Ref<CharacterScroller> ref(scroller);
    select->GetComponent<engine::UiButton>()->AddListener([ref] {
        if (ref) {
            ref->SelectCharacter();
        }
    });
    unlock->GetComponent<engine::UiButton>()->AddListener([ref] {
        if (ref) {
            ref->UnlockCharacter();
        }
    });
    // The copy at the screen's right is the next one in the catalogue.
    for (const auto& chevron : {std::pair{leftChevron, -1}, {rightChevron, 1}}) {
        // The left button passes -1 to `Step` and the right one +1. The offset is captured by
        // value because the loop's pair is gone by the time of a click.
        chevron.first->GetComponent<engine::UiButton>()->AddListener([ref, offset = chevron.second] {
            if (ref) {
                ref->Step(offset);
            }
        });
    }
    root->SetActive(false);
}
