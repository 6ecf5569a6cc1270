/*
 * Builds the visible parts of the scene and animates them frame by frame. The Dress functions and
 * ComposeCamera run once per object and attach meshes and components; the components then read
 * height, layer or animator state in Update and write colours, scales and layers from it.
 * SliderPaint needs a renderer at or below its object, such as the one DressSliderBody adds, by
 * the time its Start runs, because it looks for one only there.
 */
#include "game/look/SceneVisuals.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "game/look/CoinMesh.h"
#include "game/look/SceneColors.h"
#include "game/player/CameraController.h"
#include "game/player/PlayerController.h"
#include "game/tuning/SceneTuning.h"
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

// Built on the first call and shared by sliders and ground alike, so another block adds no
// geometry. The data is const because a change would show in each of them.
std::shared_ptr<const engine::MeshData> BoxMesh() {
    static const auto mesh = std::make_shared<const engine::MeshData>(engine::MakeBox());
    return mesh;
}

std::shared_ptr<const engine::MeshData> CoinMesh() {
    static const auto mesh = std::make_shared<const engine::MeshData>(MakeCoin(tuning::kCoinSegments));
    return mesh;
}

// `color` is linear RGB, as SliderColor returns it; an sRGB constant such as the ground's has to
// be converted by the caller.
engine::MeshRenderer* AddRenderer(GameObject& object, std::shared_ptr<const engine::MeshData> mesh,
                                  const glm::vec4& color) {
    auto* renderer = object.AddComponent<engine::MeshRenderer>();
    renderer->mesh = std::move(mesh);
    renderer->SetColor("_Color", color);
    return renderer;
}

}  // namespace

void SliderPaint::Start() {
    body = GetGameObject().GetComponentInChildren<engine::MeshRenderer>();
    // Rounding absorbs small errors in the height: a slider at 2.98 slider heights gets level 3,
    // where a plain cast would give 2 and repeat its neighbour's colour.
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
        // Removes only this component; the slider itself stays.
        GetGameObject().GetRuntime().Destroy(this);
        return;
    }
    // A landing flashes the block towards white and lets it fade back.
    float flash = 0.0f;
    if (animator->CurrentState() == "StandOnSlider") {
        flash = 1.0f - animator->NormalizedTime();
    }
    body->SetColor("_Color", glm::mix(baseColor, glm::vec4(1.0f), tuning::kLandingFlashWhite * flash));
    // The flash falls from 1 to 0 over the landing, and the sine is zero at both ends and largest
    // at 0.5. The block therefore swells and returns to its width without a jump, and outside a
    // landing the factor is exactly 1.
    const float bounce = 1.0f + tuning::kLandingBounce * std::sin(glm::pi<float>() * flash);
    // At a bounce of 1 this equals the scale set in DressSliderBody; change both together, or the
    // block changes size on its first update.
    body->GetTransform().SetLocalScale({tuning::kSliderWidth * bounce,
                                        tuning::kSliderHeight - tuning::kSliderGap,
                                        tuning::kSliderWidth * bounce});
}

void SquashStretch::Update() {
    engine::Transform* parent = GetTransform().Parent();
    auto* animator = parent != nullptr ? parent->GetGameObject().GetComponent<engine::Animator>() : nullptr;
    float squash = 0.0f;
    if (animator != nullptr && animator->CurrentState() == "Jump") {
        // Stretch on take-off, squash on the way down.
        const float t = animator->NormalizedTime();
        const float stretch = tuning::kJumpStretchPhase;
        // Negative values stretch, positive ones squash. With a stretch phase of 0.4, say, t = 0.2
        // gives -1, the full stretch, and t = 0.7 gives kJumpSquash. Both curves are zero at t =
        // 0.4, so they meet without a jump. The phase must stay below 1, or the second division
        // breaks down.
        squash = t < stretch
                     ? -std::sin(t / stretch * glm::pi<float>())
                     : tuning::kJumpSquash * std::sin((t - stretch) / (1.0f - stretch) * glm::pi<float>());
    }
    const float y = 1.0f - tuning::kSquashHeight * squash;
    const float xz = 1.0f + tuning::kSquashWidth * squash;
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

// Repeated each frame, so children added later and a changed root layer are picked up too.
void StageLayer::Update() {
    SetLayerBelow(GetTransform(), GetGameObject().Layer());
}

void DressSliderBody(GameObject& body) {
    GameObject* visual = GameObject::Create("Visual", &body);
    // For a unit box centred on its origin, the top face lands at -H/2 + g/2 + (H - g)/2 = 0,
    // level with the body's origin, and the whole gap g is left underneath.
    visual->GetTransform().SetLocalPosition(
        {0.0f, -tuning::kSliderHeight / 2.0f + tuning::kSliderGap / 2.0f, 0.0f});
    visual->GetTransform().SetLocalScale(
        {tuning::kSliderWidth, tuning::kSliderHeight - tuning::kSliderGap, tuning::kSliderWidth});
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
    visual->GetTransform().SetLocalScale(Vector3(tuning::kCoinSize));
    AddRenderer(*visual, CoinMesh(), glm::vec4(1.0f));
}

void DressGround(GameObject& ground) {
    GameObject* visual = GameObject::Create("Visual", &ground);
    visual->GetTransform().SetLocalPosition({0.0f, -tuning::kGroundDepth / 2.0f, 0.0f});
    visual->GetTransform().SetLocalScale({tuning::kSliderWidth, tuning::kGroundDepth, tuning::kSliderWidth});
    AddRenderer(*visual, BoxMesh(), glm::vec4(engine::SrgbToLinear(tuning::kGroundColor), 1.0f));
}

// Without a model only the renderer is left out; the squash component is added either way.
void DressCharacter(GameObject& mesh, const std::shared_ptr<const engine::MeshData>& model) {
    if (model) {
        AddRenderer(mesh, model, glm::vec4(1.0f));
    }
    mesh.AddComponent<SquashStretch>();
}

GameObject* ComposeCamera(engine::Runtime& runtime, PlayerController& player) {
    GameObject* object = runtime.CreateObject("Main Camera");
    object->SetTag("MainCamera");
    object->GetTransform().SetPosition(tuning::kCameraPosition);
    object->GetTransform().SetRotation(glm::quatLookAtLH(
        glm::normalize(tuning::kCameraTarget - tuning::kCameraPosition), Vector3(0.0f, 1.0f, 0.0f)));
    auto* camera = object->AddComponent<engine::Camera>();
    camera->fieldOfView = tuning::kCameraFieldOfView;
    camera->cullingMask = ~engine::Layers::Mask(kCharacterSelectionLayer);
    object->AddComponent<SkyTint>();
    object->AddComponent<engine::BlurImageEffect>();
    auto* controller = object->AddComponent<CameraController>();
    // Must be set before the controller's Start, which measures the follow offset from the player
    // to the camera position set above.
    controller->playerController = &player;
    return object;
}
