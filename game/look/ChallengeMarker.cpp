/*
 * Builds a square frame of four thin boxes centred on the world's vertical axis. One parent object
 * carries the height, and the bars are placed relative to it, so moving the parent moves the whole
 * frame.
 */
#include "game/look/ChallengeMarker.h"

#include <memory>

#include "game/tuning/SceneTuning.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"

namespace {

// Wider than the widest slider (1.2 × its width), thin enough not to hide the block it marks.
constexpr float kHalfSide = tuning::kSliderWidth * 0.72f;
// Thickness of a bar, both in height and across.
constexpr float kBar = 0.09f;
constexpr glm::vec4 kGold{1.0f, 0.79f, 0.24f, 1.0f};

}  // namespace

void ComposeChallengeMarker(engine::Runtime& runtime, float height) {
    static const auto box = std::make_shared<const engine::MeshData>(engine::MakeBox());
    engine::GameObject* marker = runtime.CreateObject("ChallengeMarker");
    marker->GetTransform().SetPosition({0.0f, height, 0.0f});
    const struct {
        engine::Vector3 at;
        engine::Vector3 size;
    } bars[] = {
        {{0.0f, 0.0f, kHalfSide}, {2.0f * kHalfSide + kBar, kBar, kBar}},
        {{0.0f, 0.0f, -kHalfSide}, {2.0f * kHalfSide + kBar, kBar, kBar}},
        {{kHalfSide, 0.0f, 0.0f}, {kBar, kBar, 2.0f * kHalfSide + kBar}},
        {{-kHalfSide, 0.0f, 0.0f}, {kBar, kBar, 2.0f * kHalfSide + kBar}},
    };
    // Each bar is one thickness longer than the distance between bar centres, which fills the
    // corners. For a slider 1 wide the centres lie at 0.72 and the bars are 1.53 long, reaching
    // 0.765, just the outer face of the bars they cross.
    for (const auto& bar : bars) {
        engine::GameObject* part = runtime.CreateObject("Bar", marker);
        part->GetTransform().SetLocalPosition(bar.at);
        part->GetTransform().SetLocalScale(bar.size);
        auto* renderer = part->AddComponent<engine::MeshRenderer>();
        renderer->mesh = box;
        renderer->SetColor("_Color", kGold);
    }
}
