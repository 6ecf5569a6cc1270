#pragma once

#include <memory>

#include "platform/core/Camera.h"
#include "platform/core/FixedClockDriver.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/StaticState.h"
#include "platform/render/RenderSystem.h"
#include "tests/platform/render/RenderFixture.h"

namespace engine::testing {

/// Paints the camera's background with a colour that grows with game time, so every frame of a
/// recording tells when it was drawn: red = game time / 20 s (linear), green and blue fixed; the
/// alpha the frame is left with is `alpha`.
class TimeColoredBackground : public ComponentOf<TimeColoredBackground> {
public:
    void Update() override {
        const float t = static_cast<float>(Runtime::Current().GameTime()) / 20.0f;
        GetGameObject().GetComponent<Camera>()->backgroundColor = {t, 0.25f, 0.5f, alpha};
    }
    float alpha = 1.0f;
};

/// A headless runtime on the fixed clock with a real GL renderer drawing only the frames asked for,
/// and a main camera that clears to a time-coloured background.
class CaptureFixture : public RenderFixture {
public:
    void SetUp() override {
        RenderFixture::SetUp();
        StaticState::ResetAll();
        runtime = std::make_unique<Runtime>();
        runtime->SetScreenSize(64, 96);
        system = std::make_unique<RenderSystem>(*runtime, *renderer, nullptr, 64, 96);
        cameraObject = runtime->CreateObject("Main Camera");
        cameraObject->SetTag("MainCamera");
        camera = cameraObject->AddComponent<Camera>();
        camera->clearMode = Camera::ClearMode::SolidColor;
        cameraObject->AddComponent<TimeColoredBackground>();
        driver = std::make_unique<FixedClockDriver>(*runtime);
    }
    void TearDown() override {
        driver.reset();
        runtime->DestroyAllObjects();
        system.reset();
        runtime.reset();
    }

protected:
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<RenderSystem> system;
    std::unique_ptr<FixedClockDriver> driver;
    GameObject* cameraObject = nullptr;
    Camera* camera = nullptr;
};

}  // namespace engine::testing
