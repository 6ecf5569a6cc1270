/*
 * Builds the scene's front end around one UIManager and gives the service dialogs matching fonts,
 * colours and corner radii. The manager comes first because the builders take it by reference, and
 * button presses reach its methods through one shared callable.
 */
#include "game/frontend/SceneScreens.h"

#include "game/frontend/SceneLayout.h"
#include "game/frontend/ScreenBuilders.h"
#include "game/screens/AndroidBackButtonHandler.h"
#include "game/screens/UIManager.h"
#include "game/sharing/ShareUIController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/services/ServiceViewStyle.h"
#include "platform/ui/UiKit.h"

using engine::GameObject;

void ComposeScreens(engine::Runtime& runtime) {
    auto* manager = runtime.CreateObject("UIManager")->AddComponent<UIManager>();
    engine::Ref<UIManager> ref(manager);
    // The reference is tested at each call, not when a button is built, so a press does nothing
    // once it is empty.
    const ManagerCall call = [ref](void (UIManager::*action)()) {
        if (ref) {
            (ref.Get()->*action)();
        }
    };

    GameObject* canvas = runtime.CreateObject("MainCanvas");
    engine::UiKit::AddCanvas(*canvas, 0);
    ComposeMainCanvas(*canvas, *manager, call);
    ComposeSettingsPanel(*canvas, *manager, call);
    ComposeRewardPopup(*canvas, *manager, call);
    ComposeCharacterPanel(runtime, *manager, call);
    // Dereferences manager->shareUI, so that field must be filled by now. Orientation is read
    // once, here; a square window, say 1000 by 1000, counts as portrait.
    manager->shareUIController =
        &ComposeSharePanel(*manager->shareUI, runtime.ScreenHeight() >= runtime.ScreenWidth());
    ComposePausePanel(runtime);
    runtime.CreateObject("AndroidBackButtonHandler")->AddComponent<AndroidBackButtonHandler>();
}

void StyleServiceViews() {
    namespace palette = screen::palette;
    engine::ServiceViewStyle style;
    style.font = screen::fonts::kDisplay;
    style.iconFont = screen::fonts::kIcons;
    style.dim = palette::kDim;
    style.card = palette::kCard;
    style.title = palette::kInk;
    style.accent = palette::kPlay;
    style.muted = palette::kOff;
    style.cornerRadius = screen::shape::kCardRadius;
    style.buttonCornerRadius = screen::shape::kPillRadius;
    engine::ServiceViewStyle::Use(style);
}
