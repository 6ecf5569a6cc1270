/*
 * Builds a game runtime for tests with a fixed clock, a settings file in a temporary folder and
 * frames that run only when asked for. The constructor registers the scene without loading it, so
 * a test calls LoadScene first and then StartRun, taps or waits. Static state is shared by the
 * whole process, which is why it is reset both before and after a fixture's life.
 */
#include "tests/support/GameFixture.h"

#include <cstdlib>
#include <filesystem>

#include "app/AutoPlayer.h"
#include "game/flow/GameManager.h"
#include "game/scene/SceneAssets.h"
#include "platform/core/GameObject.h"
#include "platform/core/StaticState.h"
#include "platform/store/Settings.h"
#include "platform/system/System.h"
#include "tests/support/PressWidget.h"

namespace {
// 2026-06-01 10:00:00 UTC, two hours east of it.
constexpr std::int64_t kStartTicks = 639159048000000000LL;
// Ticks are 100 ns long, 10000000 to the second, so two hours are 72000000000 ticks and the local
// time starts at 12:00.
constexpr std::int64_t kTwoHours = 2LL * 3600 * 10000000;
}  // namespace

TempFolder::TempFolder() {
    // mkdtemp overwrites the X characters in the buffer it is given, so the pattern must be a
    // writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "blockhop-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
}

TempFolder::~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

GameFixture::GameFixture() : clock(kStartTicks, kTwoHours) {
    engine::StaticState::ResetAll();
    store = engine::SettingsStore::Open(folder.Path() + "/settings.db");
    engine::Settings::Use(store.get());
    engine::System::SetClock(&clock);
    runtime = std::make_unique<engine::Runtime>();
    physics = std::make_unique<engine::PhysicsWorld>(*runtime);
    runtime->AddSystem(&animation);
    ui = std::make_unique<engine::UiSystem>(*runtime);
    driver = std::make_unique<engine::FixedClockDriver>(*runtime);
    RegisterGameScene(*runtime, Assets());
}

// Objects go first, while the systems they may use still exist; then the systems leave before the
// runtime they were built on.
GameFixture::~GameFixture() {
    runtime->DestroyAllObjects();
    ui.reset();
    runtime->RemoveSystem(&animation);
    physics.reset();
    runtime.reset();
    engine::StaticState::ResetAll();
}

std::shared_ptr<const GameSceneAssets> GameFixture::Assets() {
    // Loaded on first use and then shared by later fixtures in the process, which is why the
    // assets are const.
    static const std::shared_ptr<const GameSceneAssets> assets = LoadGameSceneAssets(BLOCKHOP_TEST_ASSETS);
    return assets;
}

void GameFixture::LoadScene() {
    runtime->LoadSceneNow(kGameSceneName);
    driver->RunFrame();
}

void GameFixture::StartRun() {
    GameManager::Instance()->StartGame();
    driver->RunFrame();
}

// Only queues the press, at the centre of the screen; it takes effect when a later frame runs.
void GameFixture::Tap() {
    engine::InputEvent tap;
    tap.type = engine::InputEvent::Type::PointerDown;
    tap.x = static_cast<float>(runtime->ScreenWidth()) / 2.0f;
    tap.y = static_cast<float>(runtime->ScreenHeight()) / 2.0f;
    runtime->QueueInput(tap);
}

bool GameFixture::Press(const engine::GameObject& widget) {
    return PressWidget(*runtime, *driver, *ui, widget);
}

void GameFixture::ReopenStore() {
    // The global pointer is cleared before the store is destroyed, so it never points at a dead
    // object. The same path is opened again, so saved values are read back from disk.
    engine::Settings::Use(nullptr);
    store.reset();
    store = engine::SettingsStore::Open(folder.Path() + "/settings.db");
    engine::Settings::Use(store.get());
}

// Imitates a restart while keeping the runtime object. The scene is registered again but not
// loaded, so LoadScene has to follow.
void GameFixture::StartNewProcess() {
    runtime->DestroyAllObjects();
    engine::StaticState::ResetAll();
    ReopenStore();
    engine::System::SetClock(&clock);
    // The layer names the scene defines went with the static state.
    RegisterGameScene(*runtime, Assets());
}

SliderScript* GameFixture::CurrentSlider() {
    return ApproachingSlider(*runtime);
}

// Looks up the slider afresh on each check and taps once its slack has fallen to -offset: with
// 0.2, at -0.2 or below. If that does not happen within 600 frames, it returns false without
// tapping.
bool GameFixture::JumpOnto(float offset) {
    const bool ready = RunUntil(
        [&] {
            SliderScript* slider = CurrentSlider();
            float slack = 0.0f;
            return slider != nullptr && TapSlack(*runtime, *slider, slack) && slack <= -offset;
        },
        600);
    if (ready) {
        Tap();
    }
    return ready;
}

bool GameFixture::WaitForOutcome(int maxFrames) {
    // The slider is fixed at the start, so the wait does not move on to the next one. An empty
    // reference also counts as an outcome.
    engine::Ref<SliderScript> slider(CurrentSlider());
    return RunUntil([&] { return !slider || slider->HasReported(); }, maxFrames);
}
