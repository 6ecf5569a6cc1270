#include <benchmark/benchmark.h>

#include "game/course/SliderScript.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneAssets.h"
#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/StaticState.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Settings.h"
#include "platform/store/SettingsStore.h"

namespace {

std::shared_ptr<const GameSceneAssets> Assets() {
    static const auto assets = LoadGameSceneAssets(BLOCKHOP_BENCH_ASSETS);
    return assets;
}

struct GameWorld {
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::OpenInMemory();
    engine::Runtime runtime;
    engine::PhysicsWorld physics{runtime};
    engine::AnimatorSystem animation;

    GameWorld() {
        engine::StaticState::ResetAll();
        engine::Settings::Use(store.get());
        runtime.AddSystem(&animation);
        RegisterGameScene(runtime, Assets());
        runtime.LoadSceneNow(kGameSceneName);
        runtime.Step(1.0f / 60.0f);
    }
    ~GameWorld() {
        runtime.DestroyAllObjects();
        runtime.RemoveSystem(&animation);
        engine::Settings::Use(nullptr);
        engine::StaticState::ResetAll();
    }
};

// One 1/60 s frame of a run with 50 landed sliders on the stack and one on its way.
void BM_GameFrameWithFiftyLandedSliders(benchmark::State& state) {
    GameWorld world;
    engine::Runtime& runtime = world.runtime;
    engine::GameObject* spawner = runtime.Find("SliderSpawner");
    engine::GameObject* sliderTemplate = runtime.Template("Slider L", [](engine::GameObject&) {});
    float top = 0.0f;
    for (int i = 0; i < 50; ++i) {
        engine::GameObject* slider =
            runtime.Instantiate(*sliderTemplate, {0.0f, top, 0.0f}, engine::Quaternion(1, 0, 0, 0), spawner);
        runtime.Step(1.0f / 60.0f);  // its first-frame step, outside a run: it stays idle
        auto* script = slider->GetComponentInChildren<SliderScript>();
        script->GetTransform().SetPosition({0.0f, top + 0.5f, 0.0f});
        script->GetGameObject().GetComponent<engine::Rigidbody>()->SetKinematic(true);
        top += 0.5f;
    }
    PlayerController::Instance()->GetTransform().SetPosition({0.0f, top, 0.0f});
    GameManager::Instance()->StartGame();
    for (int i = 0; i < 30; ++i) {
        runtime.Step(1.0f / 60.0f);
    }
    for (auto _ : state) {
        runtime.Step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_GameFrameWithFiftyLandedSliders);

void BM_GameSceneReload(benchmark::State& state) {
    GameWorld world;
    for (auto _ : state) {
        world.runtime.LoadScene(kGameSceneName);
        world.runtime.Step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_GameSceneReload);

}  // namespace
