#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/MeshData.h"

namespace engine {
class GameObject;
class Runtime;
class MeshRenderer;
}  // namespace engine
class PlayerController;

/// Gives a slider its colour from the hue ramp by its height, and flashes it on landing.
class SliderPaint : public engine::ComponentOf<SliderPaint> {
public:
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::MeshRenderer> body;
    glm::vec4 baseColor{1.0f};
};

/// Tints the sky of its object's camera by the camera's height, so the sky shifts as the stack climbs.
class SkyTint : public engine::ComponentOf<SkyTint> {
public:
    void Update() override;
};

/// Squashes and stretches a character model through its jump.
class SquashStretch : public engine::ComponentOf<SquashStretch> {
public:
    void Update() override;
};

/// Keeps everything under its object on its object's layer: the carousel's copies put only their
/// roots on the selection layer, and their meshes (children) must be drawn by the same camera.
class StageLayer : public engine::ComponentOf<StageLayer> {
public:
    void Update() override;
};

void DressSliderBody(engine::GameObject& body);
void DressCoin(engine::GameObject& coin);
void DressGround(engine::GameObject& ground);
void DressCharacter(engine::GameObject& mesh, const std::shared_ptr<const engine::MeshData>& model);

/// The main camera with its follow controller, blur and light; returns its object.
engine::GameObject* ComposeCamera(engine::Runtime& runtime, PlayerController& player);
