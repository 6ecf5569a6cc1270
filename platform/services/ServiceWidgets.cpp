/*
 * Assembles the parts that service views share from UiKit nodes: a root canvas, a press-blocking
 * dim, shadowed cards and captioned buttons. The opening animation works in two steps. AddOpening
 * gives the card and the dim an Animator each, both with the same state names, and PlayOpening
 * later finds them under the root and restarts them together. A view therefore needs AddOpening
 * while it is built for PlayOpening to have something to play.
 */
#include "platform/services/ServiceWidgets.h"

#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/services/ServiceViewStyle.h"
#include "platform/ui/UiBlocker.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiKit.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiTweenPlayer.h"

namespace engine::ServiceWidgets {
namespace {

constexpr const char* kOpening = "Opening";
// Longer than both tweens in AddOpening (0.25 s and 0.15 s), so each reaches its end value before
// the state changes to "Open".
constexpr float kOpeningSeconds = 0.3f;

void AddTween(GameObject& object, UiTween tween) {
    Animator* animator = object.AddComponent<Animator>();
    // Dialogs open over a paused run as well.
    animator->unscaledTime = true;
    // After the opening the state holds with no tracks, so the view keeps its resting pose.
    animator->states = {{kOpening, kOpeningSeconds, "Open"}, {"Open", 0.0f, ""}};
    animator->defaultState = kOpening;
    // Binds the track to the opening state here, so the callers' tweens need not name one.
    tween.state = kOpening;
    object.AddComponent<UiTweenPlayer>()->AddTrack(tween);
}

}  // namespace

GameObject* Overlay(const std::string& name, int sortOrder) {
    Runtime& runtime = Runtime::Current();
    GameObject* root = runtime.CreateObject(name);
    UiKit::AddCanvas(*root, sortOrder);
    runtime.DontDestroyOnLoad(root);
    return root;
}

GameObject* Blocker(GameObject& overlay, Color color) {
    GameObject* dim = UiKit::Fill(overlay, overlay.Name() + "Dim");
    UiKit::AddPanel(*dim, color, 0.0f);
    dim->AddComponent<UiBlocker>()->fullCanvas = true;
    return dim;
}

UiImage* Card(GameObject& object, Color color, float cornerRadius, float shadowSize) {
    UiImage* image = UiKit::AddPanel(object, color, cornerRadius);
    // The shadow drops by 35 % of its size: 48 gives an offset of 16.8 units, and 0 gives none,
    // for flat pieces.
    UiKit::AddShadow(*image, shadowSize, {0.0f, shadowSize * 0.35f}, {0.0f, 0.0f, 0.0f, 0.28f});
    return image;
}

UiButton* Button(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                 const std::string& caption, Color color, const ServiceViewStyle& style,
                 std::function<void()> onClick) {
    GameObject* object = UiKit::Node(parent, name, anchor, position, size);
    // A button sits closer to its card, so its shadow is smaller (48 becomes 19.2) and fainter
    // than the 0.28 opacity set by Card.
    Card(*object, color, style.buttonCornerRadius, style.shadowSize * 0.4f)->shadowColor = {0.0f, 0.0f, 0.0f,
                                                                                            0.18f};
    UiKit::AddLabel(*UiKit::Fill(*object, name + "Caption"), caption, style.font, style.buttonTextSize,
                    style.buttonText);
    return UiKit::AddButton(*object, std::move(onClick));
}

// Relies on Button adding the caption as the object's first child; anything inserted before it
// would break this lookup.
UiLabel* Caption(GameObject& button) {
    return button.GetTransform().GetChild(0).GetGameObject().GetComponent<UiLabel>();
}

void AddOpening(GameObject& card, GameObject& dim) {
    AddTween(card,
             UiTween{"", UiTweenProperty::Scale, Vector2(0.85f), Vector2(1.0f), 0.0f, 0.25f, Ease::OutBack});
    AddTween(dim,
             UiTween{"", UiTweenProperty::Alpha, Vector2(0.0f), Vector2(1.0f), 0.0f, 0.15f, Ease::OutQuad});
}

void PlayOpening(GameObject& root) {
    // Restarts every Animator found under the root, so another one added to a view is also told to
    // play "Opening".
    for (Animator* animator : root.GetComponentsInChildren<Animator>()) {
        animator->Play(kOpening);
    }
}

}  // namespace engine::ServiceWidgets
