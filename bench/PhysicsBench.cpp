/*
 * Measures the cost of a runtime step over a scene of stacked boxes, a free body and triggers. The
 * physics world is tied to the runtime when it is constructed, so the loop steps the runtime and
 * doesn't step the world itself. The body count goes into the label beside the time.
 */
#include <benchmark/benchmark.h>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/StaticState.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

/// A long run's stack: a static ground block, 49 landed (kinematic) blocks, the player's body
/// resting on top, and a few trigger volumes around it; one frame of 1/30 s per iteration.
void BM_PhysicsFrameOnATallStack(benchmark::State& state) {
    engine::StaticState::ResetAll();
    engine::Runtime runtime;
    runtime.SetTargetFrameRate(30);
    engine::PhysicsWorld world(runtime);
    constexpr int kBlocks = 50;
    for (int i = 0; i < kBlocks; ++i) {
        engine::GameObject* block = runtime.CreateObject("Block");
        // Block i is centred at i + 0.5 and is 1 high, so block 49 spans 49 to 50 and `top` is 50.
        block->GetTransform().SetPosition({0.0f, 0.5f + static_cast<float>(i), 0.0f});
        block->AddComponent<engine::BoxCollider>()->size = {3.0f, 1.0f, 3.0f};
        if (i > 0) {
            block->AddComponent<engine::Rigidbody>()->SetKinematic(true);
        }
    }
    const float top = static_cast<float>(kBlocks);
    engine::GameObject* player = runtime.CreateObject("Player");
    player->GetTransform().SetPosition({0.0f, top + 0.5f, 0.0f});
    player->AddComponent<engine::BoxCollider>()->size = {0.6f, 1.0f, 0.6f};
    player->AddComponent<engine::Rigidbody>()->constraints = engine::RigidbodyConstraints::FreezeRotation;
    // The first two volumes cut through the player, which spans 50 to 51, at 50.0 to 50.2 and 50.5
    // to 50.7; the other two, beside and below the stack, touch no block.
    const engine::Vector3 triggers[] = {
        {0.0f, top + 0.1f, 0.0f}, {0.0f, top + 0.6f, 0.0f}, {4.0f, top, 0.0f}, {0.0f, -5.0f, 0.0f}};
    for (const engine::Vector3& position : triggers) {
        engine::GameObject* volume = runtime.CreateObject("Trigger");
        volume->GetTransform().SetPosition(position);
        auto* box = volume->AddComponent<engine::BoxCollider>();
        box->size = {3.0f, 0.2f, 3.0f};
        box->isTrigger = true;
    }
    // One step before the loop keeps first-step work out of the figure.
    runtime.Step(1.0f / 30.0f);
    for (auto _ : state) {
        runtime.Step(1.0f / 30.0f);
    }
    benchmark::DoNotOptimize(player->GetTransform().Position());
    state.SetLabel(std::to_string(world.BodyCount()) + " bodies");
}
BENCHMARK(BM_PhysicsFrameOnATallStack)->Unit(benchmark::kMicrosecond);

}  // namespace
