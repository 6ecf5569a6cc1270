/*
 * Gives the game's objects their look and sets up the main camera. The Dress functions hang
 * renderers on objects they are handed, mostly on a "Visual" child so that the object's own
 * transform is left alone, and small components then adjust colour, scale, layer or sky on each
 * update. SliderPaint needs a renderer below it, such as DressSliderBody adds, and SquashStretch
 * an Animator on its parent. The box and coin meshes are built once and shared; each visual's
 * scale sizes them.
 */
#include "game/scene/SceneVisuals.h"

#include <cmath>

#include "game/player/CameraController.h"
#include "game/player/PlayerController.h"
#include "game/scene/CoinMesh.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneColors.h"
#include "game/scene/SceneTuning.h"
#include "platform/core/Animator.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Runtime.h"
#include "platform/render/BlurImageEffect.h"
#include "platform/render/ColorRamp.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"

using engine::GameObject;
using engine::Vector3;

namespace {

std::shared_ptr<const engine::MeshData> BoxMesh() {
    static const auto mesh = std::make_shared<const engine::MeshData>(engine::MakeBox());
    return mesh;
}

std::shared_ptr<const engine::MeshData> CoinMesh() {
    static const auto mesh = std::make_shared<const engine::MeshData>(MakeCoin(24));
    return mesh;
}

engine::MeshRenderer* AddRenderer(GameObject& object, std::shared_ptr<const engine::MeshData> mesh,
                                  const glm::vec4& color) {
    auto* renderer = object.AddComponent<engine::MeshRenderer>();
    renderer->mesh = std::move(mesh);
    renderer->SetColor("_Color", color);
    return renderer;
}

}  // namespace

// Reads the height once, so the slider must be in place before this runs. Rounding absorbs small
// drift: a y of 1.49 over the slider height of 0.5 gives 2.98, so level 3. If no renderer is
// found, Update does nothing.
void SliderPaint::Start() {
    body = GetGameObject().GetComponentInChildren<engine::MeshRenderer>();
    const int level = static_cast<int>(std::lround(GetTransform().Position().y / tuning::kSliderHeight));
    baseColor = SliderColor(level);
    if (body) {
        body->SetColor("_Color", baseColor);
    }
}

void SliderPaint::Update() {
    auto* animator = GetGameObject().GetComponent<engine::Animator>();
    if (!body) {
        return;
    }
    if (animator == nullptr) {
        // The slider has settled into scenery: rest in its own colour, then cost nothing.
        body->SetColor("_Color", baseColor);
        GetGameObject().GetRuntime().Destroy(this);
        return;
    }
    // A landing flashes the block towards white and lets it fade back.
    float flash = 0.0f;
    if (animator->CurrentState() == "StandOnSlider") {
        // Falls from 1 at the landing to 0 at the state's end, so the colour starts 60% of the way
        // to white.
        flash = 1.0f - animator->NormalizedTime();
    }
    body->SetColor("_Color", glm::mix(baseColor, glm::vec4(1.0f), 0.6f * flash));
    // The sine is 0 at both ends of the flash and 1 halfway, so the block swells and returns
    // smoothly: at flash 0.5 the width is 1.6 * 1.06 = 1.696. At rest the scale equals the one
    // DressSliderBody sets.
    const float bounce = 1.0f + 0.06f * std::sin(3.14159265f * flash);
    body->GetTransform().SetLocalScale(
        {tuning::kSliderWidth * bounce, tuning::kSliderHeight - 0.02f, tuning::kSliderWidth * bounce});
}

// Sets the local scale outright on each update, back to 1 outside "Jump", so a lasting scale has
// to go on a parent.
void SquashStretch::Update() {
    engine::Transform* parent = GetTransform().Parent();
    auto* animator = parent != nullptr ? parent->GetGameObject().GetComponent<engine::Animator>() : nullptr;
    float squash = 0.0f;
    if (animator != nullptr && animator->CurrentState() == "Jump") {
        // Stretch on take-off, squash on the way down.
        const float t = animator->NormalizedTime();
        // Both halves are 0 where they meet at t = 0.3, so the scale doesn't jump. At t = 0.15
        // squash is -1, giving height 1.18 and width 0.9; at t = 0.65 it is 0.6, giving 0.892 and
        // 1.06.
        squash =
            t < 0.3f ? -std::sin(t / 0.3f * 3.14159265f) : 0.6f * std::sin((t - 0.3f) / 0.7f * 3.14159265f);
    }
    const float y = 1.0f - 0.18f * squash;
    const float xz = 1.0f + 0.1f * squash;
    GetTransform().SetLocalScale({xz, y, xz});
}

namespace {
void SetLayerBelow(engine::Transform& parent, int layer) {
    for (engine::Transform* child : parent.Children()) {
        child->GetGameObject().SetLayer(layer);
        SetLayerBelow(*child, layer);
    }
}
}  // namespace

// Repeated on each update so that children added later take the layer too; a different layer set
// on a descendant is overwritten.
void StageLayer::Update() {
    SetLayerBelow(GetTransform(), GetGameObject().Layer());
}

// Twelve points around each face, 24 in all, at radius 0.3 and 0.05 to either side. They are
// centred on the origin, without the kCoinHeight lift DressCoin gives the visual.
std::vector<Vector3> CoinHullPoints() {
    std::vector<Vector3> points;
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) / 12.0f * 6.2831853f;
        points.push_back({0.3f * std::cos(a), 0.3f * std::sin(a), 0.05f});
        points.push_back({0.3f * std::cos(a), 0.3f * std::sin(a), -0.05f});
    }
    return points;
}

void DressSliderBody(GameObject& body) {
    GameObject* visual = GameObject::Create("Visual", &body);
    // A centre at -0.24 and a height of 0.48 put the top at the body's origin and the underside
    // 0.02 short of kSliderHeight.
    visual->GetTransform().SetLocalPosition({0.0f, -tuning::kSliderHeight / 2.0f + 0.01f, 0.0f});
    visual->GetTransform().SetLocalScale(
        {tuning::kSliderWidth, tuning::kSliderHeight - 0.02f, tuning::kSliderWidth});
    AddRenderer(*visual, BoxMesh(), glm::vec4(1.0f));
}

void SkyTint::Update() {
    if (auto* camera = GetGameObject().GetComponent<engine::Camera>()) {
        const SkyGradient sky = SkyColors(GetTransform().Position().y);
        camera->skyTop = sky.top;
        camera->skyBottom = sky.bottom;
    }
}

void DressCoin(GameObject& coin) {
    GameObject* visual = GameObject::Create("Visual", &coin);
    visual->GetTransform().SetLocalPosition({0.0f, tuning::kCoinHeight, 0.0f});
    visual->GetTransform().SetLocalScale(Vector3(0.6f));
    AddRenderer(*visual, CoinMesh(), glm::vec4(1.0f));
}

void DressGround(GameObject& ground) {
    GameObject* visual = GameObject::Create("Visual", &ground);
    // A centre at -20 and a height of 40 put the top at the ground's origin.
    visual->GetTransform().SetLocalPosition({0.0f, -20.0f, 0.0f});
    visual->GetTransform().SetLocalScale({tuning::kSliderWidth, 40.0f, tuning::kSliderWidth});
    AddRenderer(*visual, BoxMesh(), glm::vec4(engine::SrgbToLinear({0.55f, 0.6f, 0.75f}), 1.0f));
}

void DressCharacter(GameObject& mesh, const std::shared_ptr<const engine::MeshData>& model) {
    if (model) {
        AddRenderer(mesh, model, glm::vec4(1.0f));
    }
    mesh.AddComponent<SquashStretch>();
}

GameObject* ComposeCamera(engine::Runtime& runtime, PlayerController& player) {
    GameObject* object = runtime.CreateObject("Main Camera");
    object->SetTag("MainCamera");
    const Vector3 position(-6.0f, 7.5f, -6.0f);
    const Vector3 target(0.0f, 1.6f, 0.0f);
    object->GetTransform().SetPosition(position);
    object->GetTransform().SetRotation(
        glm::quatLookAtLH(glm::normalize(target - position), Vector3(0, 1, 0)));
    auto* camera = object->AddComponent<engine::Camera>();
    camera->fieldOfView = 50.0f;
    // The inverted mask draws every layer except the character selection one.
    camera->cullingMask = ~engine::Layers::Mask(kCharacterSelectionLayer);
    object->AddComponent<SkyTint>();
    object->AddComponent<engine::BlurImageEffect>();
    auto* controller = object->AddComponent<CameraController>();
    controller->playerController = &player;
    return object;
}
