/*
 * Measures what the UI costs per frame, in two settings: a synthetic screen put together here from
 * rectangles, images and labels, and the game's own scene with its start and game-over screens.
 * The layout benchmarks advance the tweens and rebuild the draw list without a renderer, while the
 * drawing one renders to an image and reads it back. They share static engine state and loaded
 * fonts, so the state is reset around a measurement, and the fonts are cleared once the objects
 * that use them are gone.
 */
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "game/flow/GameManager.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneAssets.h"
#include "platform/core/Animator.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/Settings.h"
#include "platform/store/SettingsStore.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/StaticState.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace {

using engine::ColorFromHex;
using engine::GameObject;
using engine::Vector2;

// Creates a child of `parent` with a placed UiRect; the callers add the visible components to the
// object it returns.
GameObject* Rect(engine::Runtime& runtime, GameObject* parent, Vector2 anchor, Vector2 position,
                 Vector2 size) {
    GameObject* object = runtime.CreateObject("Rect", parent);
    object->AddComponent<engine::UiRect>()->Place(anchor, position, size);
    return object;
}

// The label sits on a rectangle of its own at the parent's centre, so a caption can be laid over a
// button or card that already has an image. `font` must be a name that LoadFonts has registered.
engine::UiLabel* Text(engine::Runtime& runtime, GameObject* parent, const std::string& text, const char* font,
                      float size, Vector2 box) {
    auto* label = Rect(runtime, parent, {0.5f, 0.5f}, {0, 0}, box)->AddComponent<engine::UiLabel>();
    label->SetText(text);
    label->font = font;
    label->fontSize = size;
    label->outlineWidth = 4.0f;
    return label;
}

/// About what a start or game-over screen holds: a header with coins and best score, a title,
/// a big play button, a row of round icon buttons, a reward card with a caption and a bar.
void BuildScreen(engine::Runtime& runtime) {
    GameObject* root = runtime.CreateObject("Canvas");
    root->AddComponent<engine::Canvas>();
    root->AddComponent<engine::UiRect>();
    GameObject* header = Rect(runtime, root, {0.5f, 0.0f}, {0, 0}, {1080, 180});
    header->AddComponent<engine::UiImage>()->color = ColorFromHex(0x2B4A7A, 0.4f);
    Text(runtime, header, "\xef\x80\x85 1234", "display", 64.0f, {400, 120});
    Text(runtime, header, "BEST 342", "display", 64.0f, {400, 120});
    Text(runtime, root, "BLOCKHOP", "display", 150.0f, {1000, 200});
    Text(runtime, root, "128", "display", 220.0f, {800, 260});
    const char* icons[] = {"\xef\x80\x93", "\xef\x80\xa8", "\xef\x82\x91", "\xef\x80\x85",
                           "\xef\x87\xa0", "\xef\x82\x99", "\xef\x82\x9a", "\xef\x80\x81"};
    for (int i = 0; i < 16; ++i) {
        // Two rows of eight: i = 9 falls in column 1, row 1, at x = -450 + 120 = -330 and y = -300
        // + 150 = -150.
        GameObject* button = Rect(runtime, root, {0.5f, 1.0f},
                                  {-450.0f + 120.0f * (i % 8), -300.0f + (i / 8) * 150.0f}, {130, 130});
        auto* image = button->AddComponent<engine::UiImage>();
        // Half of the 130 side, which turns the square into a circle.
        image->cornerRadius = 65.0f;
        image->shadowSize = 16.0f;
        image->borderWidth = 4.0f;
        button->AddComponent<engine::UiButton>();
        Text(runtime, button, icons[i % 8], "icons", 70.0f, {130, 130})->color = ColorFromHex(0x2B4A7A);
    }
    GameObject* play = Rect(runtime, root, {0.5f, 0.5f}, {0, 200}, {520, 200});
    auto* playImage = play->AddComponent<engine::UiImage>();
    playImage->color = ColorFromHex(0x3CC46B);
    playImage->cornerRadius = 100.0f;
    playImage->shadowSize = 24.0f;
    play->AddComponent<engine::UiButton>();
    Text(runtime, play, "\xef\x81\x8b", "icons", 110.0f, {200, 200});
    GameObject* card = Rect(runtime, root, {0.5f, 0.5f}, {0, 520}, {900, 300});
    auto* cardImage = card->AddComponent<engine::UiImage>();
    cardImage->cornerRadius = 40.0f;
    cardImage->shadowSize = 30.0f;
    auto* caption = Text(runtime, card, "GRAB YOUR REWARD! Come back every six hours for more coins.",
                         "display", 44.0f, {820, 140});
    caption->wrap = true;
    GameObject* bar = Rect(runtime, card, {0.5f, 1.0f}, {0, -50}, {700, 36});
    auto* barImage = bar->AddComponent<engine::UiImage>();
    barImage->fillMethod = engine::UiImage::FillMethod::Horizontal;
    barImage->fillAmount = 0.6f;
}

bool LoadFonts() {
    return engine::Fonts::Load("display", std::string(BLOCKHOP_BENCH_ASSETS) + "/fonts/Comfortaa-Bold.ttf") &&
           engine::Fonts::Load("icons",
                               std::string(BLOCKHOP_BENCH_ASSETS) + "/fonts/fontawesome-webfont.ttf");
}

/// Layout, tweens and the draw list of a built screen, without GL: the UI's share of a headless frame.
void BM_UiLayoutAndDrawList(benchmark::State& state) {
    engine::StaticState::ResetAll();
    if (!LoadFonts()) {
        state.SkipWithError("the fonts are missing; configure the build");
        return;
    }
    {
        // The inner scope ends the runtime and the UI system before the fonts and static state are
        // cleared.
        engine::Runtime runtime;
        engine::UiSystem ui(runtime);
        runtime.SetScreenSize(540, 960);
        BuildScreen(runtime);
        runtime.Step(1.0f / 60.0f);
        for (auto _ : state) {
            // Calling the UI system directly leaves the other runtime work out of the time.
            ui.Animate(runtime, 1.0f / 60.0f);
            benchmark::DoNotOptimize(ui.BuildDrawList().Instances().data());
        }
        state.counters["instances"] = static_cast<double>(ui.DrawList().Instances().size());
        state.counters["batches"] = static_cast<double>(ui.DrawList().Batches().size());
        runtime.DestroyAllObjects();
    }
    engine::Fonts::Clear();
    engine::StaticState::ResetAll();
}
BENCHMARK(BM_UiLayoutAndDrawList)->Unit(benchmark::kMicrosecond);

/// The same screen drawn over a cleared frame at 540 × 960, read back (so the GPU work is timed).
void BM_UiDrawFrame(benchmark::State& state) {
    engine::StaticState::ResetAll();
    engine::WindowSettings settings;
    settings.hidden = true;
    settings.vsync = false;
    // The window is declared first and so outlives the renderer, which draws in its GL context;
    // both outlive the UI system attached below.
    auto window = engine::Window::Create(settings);
    auto renderer = window ? engine::Renderer::Create() : nullptr;
    if (!renderer || !LoadFonts()) {
        state.SkipWithError("no GL ES context or no fonts");
        return;
    }
    {
        engine::Runtime runtime;
        engine::UiSystem ui(runtime);
        ui.AttachRenderer(*renderer);
        runtime.SetScreenSize(540, 960);
        BuildScreen(runtime);
        runtime.Step(1.0f / 60.0f);
        engine::RenderFrame frame;
        engine::CameraView background;
        background.clear = engine::ClearMode::SolidColor;
        frame.cameras.push_back(background);
        for (auto _ : state) {
            // The frame itself holds just a clearing camera; the UI reaches it through the
            // renderer attached above.
            benchmark::DoNotOptimize(renderer->RenderToImage(frame, 540, 960));
        }
        state.counters["draw calls"] = ui.LastDrawCalls();
        ui.DetachRenderer();
        runtime.DestroyAllObjects();
    }
    engine::Fonts::Clear();
    engine::StaticState::ResetAll();
}
BENCHMARK(BM_UiDrawFrame)->Unit(benchmark::kMillisecond);

/// The game scene with its real screens, laid out and turned into draw data each frame.
struct ScreenWorld {
    // Members are built in this order and destroyed in reverse: the store outlives the objects and
    // systems that may read settings, and the runtime outlives the physics world built on it. The
    // store is in memory, so a run leaves saved values on disk alone.
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::OpenInMemory();
    engine::Runtime runtime;
    engine::PhysicsWorld physics{runtime};
    engine::AnimatorSystem animation;
    // A pointer, so the constructor can create it after the animation system is added and the
    // destructor can drop it before that system is removed.
    std::unique_ptr<engine::UiSystem> ui;

    ScreenWorld() {
        engine::StaticState::ResetAll();
        engine::Settings::Use(store.get());
        runtime.AddSystem(&animation);
        ui = std::make_unique<engine::UiSystem>(runtime);
        runtime.SetScreenSize(540, 960);
        RegisterGameScene(runtime, LoadGameSceneAssets(BLOCKHOP_BENCH_ASSETS));
        runtime.LoadSceneNow(kGameSceneName);
        runtime.Step(1.0f / 60.0f);
    }
    ~ScreenWorld() {
        // The objects go first, while the systems they may use still exist. The animation system
        // must be unregistered further down, because as a later member it is destroyed before the
        // runtime that was given its address.
        runtime.DestroyAllObjects();
        ui.reset();
        runtime.RemoveSystem(&animation);
        // The store is about to be freed with the members, so the settings stop using it here.
        engine::Settings::Use(nullptr);
        // Each world loads the fonts again; their glyphs would pile up in the one atlas until it is full.
        engine::Fonts::Clear();
        engine::StaticState::ResetAll();
    }

    void Measure(benchmark::State& state) {
        // Ten builds ahead of the baseline let the draw list's buffers grow first, so the count
        // shows the steady state.
        for (int i = 0; i < 10; ++i) {
            ui->BuildDrawList();
        }
        const long before = AllocationCount();
        long frames = 0;
        for (auto _ : state) {
            ui->Animate(runtime, 1.0f / 60.0f);
            benchmark::DoNotOptimize(ui->BuildDrawList().Instances().data());
            ++frames;
        }
        // Just the allocations since `before` count: 600 more over 200 frames gives 3 per frame.
        state.counters["allocs/frame"] =
            static_cast<double>(AllocationCount() - before) / static_cast<double>(frames);
        state.counters["instances"] = static_cast<double>(ui->DrawList().Instances().size());
        state.counters["batches"] = static_cast<double>(ui->DrawList().Batches().size());
    }
};

/// The UI's share of a start-screen frame: tweens, layout and draw data, no GL.
void BM_UiStartScreen(benchmark::State& state) {
    ScreenWorld world;
    world.Measure(state);
}
BENCHMARK(BM_UiStartScreen)->Unit(benchmark::kMicrosecond);

/// The same for the game-over screen, shown 1 s after the run ends.
void BM_UiGameOverScreen(benchmark::State& state) {
    ScreenWorld world;
    // The world must be built before this, as its constructor resets the static state and loads
    // the scene.
    GameManager::Instance()->StartGame();
    world.runtime.Step(1.0f / 60.0f);
    GameManager::Instance()->GameOver();
    // 90 steps of 1/60 s make 1.5 s, half a second past the moment the screen appears.
    for (int i = 0; i < 90; ++i) {
        world.runtime.Step(1.0f / 60.0f);
    }
    world.Measure(state);
}
BENCHMARK(BM_UiGameOverScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
