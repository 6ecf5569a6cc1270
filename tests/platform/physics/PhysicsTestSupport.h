#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/FixedClockDriver.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/StaticState.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

/// A fresh runtime with a physics world on the fixed clock (30 frames per second, physics
/// steps of 0.02 s), with all static state reset.
class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;
    static constexpr float kGravity = 9.81f;

    PhysicsTest() {
        engine::StaticState::ResetAll();
        runtime.SetTargetFrameRate(30);
    }
    ~PhysicsTest() override { engine::StaticState::ResetAll(); }

    /// An object at `position` with a box collider of `size`.
    engine::BoxCollider* MakeBox(const std::string& name, const engine::Vector3& position,
                                 const engine::Vector3& size = engine::Vector3(1.0f),
                                 engine::GameObject* parent = nullptr) {
        engine::GameObject* object = runtime.CreateObject(name, parent);
        object->GetTransform().SetLocalPosition(position);
        auto* box = object->AddComponent<engine::BoxCollider>();
        box->size = size;
        return box;
    }

    /// A static ground slab whose top face lies at y = 0.
    engine::BoxCollider* MakeGround() { return MakeBox("Ground", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f}); }

    /// A unit box with a rigid body at `position`.
    engine::Rigidbody* MakeBody(const std::string& name, const engine::Vector3& position) {
        engine::BoxCollider* box = MakeBox(name, position);
        return box->GetGameObject().AddComponent<engine::Rigidbody>();
    }

    /// Runs `frames` frames of 1/30 s: every 3 frames are exactly 5 physics steps.
    void RunFrames(int frames) { driver.RunFrames(frames); }

    // Declared before the runtime: components still write to it while the runtime tears down.
    std::vector<std::string> log;
    engine::Runtime runtime;
    engine::PhysicsWorld world{runtime};
    engine::FixedClockDriver driver{runtime};
};

/// Logs every trigger contact it hears as "<own object><-<other collider's object>".
class EnterLog : public engine::ComponentOf<EnterLog> {
public:
    std::vector<std::string>* log = nullptr;

    void OnTriggerEnter(engine::Collider& other) override {
        if (log != nullptr) {
            log->push_back(GetGameObject().Name() + "<-" + other.GetGameObject().Name());
        }
    }
};
