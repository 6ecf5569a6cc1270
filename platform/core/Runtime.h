#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/FrameTimings.h"
#include "platform/core/GameObject.h"
#include "platform/core/IdleWork.h"
#include "platform/core/Input.h"
#include "platform/core/Math.h"
#include "platform/core/RuntimeSystem.h"
#include "platform/core/Scheduler.h"

namespace engine {

/// The engine: owns the scene objects, the templates, the clock and the scheduler,
/// and advances the game by exactly one frame per `Step`. Whoever drives it owns
/// the loop. One runtime is current per process (`Current()`).
///
/// Frame order:
///  1. first-frame steps of components not yet started (execution order, then creation)
///  2. physics steps, as many as the clock owes (each: pending first-frame steps,
///     physics-step callbacks, simulation, trigger-contact callbacks, routines waiting for the step)
///  3. pointer input: every pointer event to each system's `PointerEvent` (the UI first hit-tests
///     its widgets and may claim a press), then unclaimed presses to `PointerPressed` (colliders)
///  4. per-frame steps
///  5. routines waiting a frame or for their seconds, delayed calls, delayed destruction
///  6. animation (the animators, then UI tweens and layout)
///  7. rendering
///  8. routines waiting for the end of frame, in the order they began to wait
///  9. end-of-frame destruction, then a requested scene load
class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The runtime of this process; asserts that one exists (see `HasCurrent`).
    static Runtime& Current();
    static bool HasCurrent();

    /// Runs one frame that lasts `unscaledDelta` seconds of real time.
    void Step(float unscaledDelta);
    /// Queues an input event for the next frame's input phase.
    void QueueInput(const InputEvent& event) { inputQueue_.push_back(event); }

    // Objects and templates.
    GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
    /// The template called `name`, built by `build` the first time it is asked for.
    /// Templates live outside the scene for the life of the runtime.
    GameObject* Template(const std::string& name, const std::function<void(GameObject&)>& build);
    /// The template built under `name`, or nullptr.
    GameObject* FindTemplate(const std::string& name) const;
    /// A copy of `original` (template or scene object) at a world position and rotation,
    /// under `parent` if given. References inside the original point inside the copy.
    GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                            GameObject* parent = nullptr);
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);
    /// Destroys at the end of this frame, or `delay` seconds of game time later.
    void Destroy(GameObject* object, float delay = 0.0f);
    void Destroy(Component* component);
    void DontDestroyOnLoad(GameObject* object);
    /// Destroys every scene object (shutting down): the scene's first, then the persistent ones.
    void DestroyAllObjects();
    /// Scene objects, in creation order (templates excluded).
    std::vector<GameObject*> SceneObjects() const;
    GameObject* Find(const std::string& name) const;

    // Scenes.
    void RegisterScene(const std::string& name, std::function<void(Runtime&)> compose);
    /// Replaces every non-persistent scene object at the end of this frame.
    void LoadScene(const std::string& name);
    /// Replaces the scene now (start-up and tests).
    void LoadSceneNow(const std::string& name);
    const std::string& ActiveSceneName() const { return activeScene_; }
    /// Creation of several objects whose creation steps run together when the batch ends.
    void BeginBatch() { ++batchDepth_; }
    void EndBatch();

    // Time (seconds).
    float DeltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    double GameTime() const { return inFixedStep_ ? fixedTime_ : gameTime_; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }
    float FixedDeltaTime() const { return fixedDeltaTime_; }
    /// Seconds of real time in this frame, whether or not game time moved (for what animates while
    /// the game is paused or in the background).
    float UnscaledDeltaTime() const { return unscaledDelta_; }
    /// A paused game takes no game time: no physics steps, timed routines, delayed calls or animation
    /// advance, while frames still run their input, per-frame steps (with a zero delta) and drawing.
    void SetPaused(bool paused) { paused_ = paused; }
    bool IsPaused() const { return paused_; }
    /// Whether the app is in front of the player (its window shown, not minimised, holding the focus).
    /// Out of focus the game takes no game time either; a change raises `Application::FocusChanged`.
    void SetFocused(bool focused);
    bool IsFocused() const { return focused_; }
    std::uint64_t FrameCount() const { return frameCount_; }
    /// Physics steps run since the runtime started.
    std::uint64_t FixedStepCount() const { return fixedStepCount_; }
    bool InFixedStep() const { return inFixedStep_; }
    /// While held, frames run no physics steps and owe none: the simulation stands still (a run not yet
    /// started, a pause) whatever the frames do.
    void SetFixedStepsHeld(bool held) { fixedStepsHeld_ = held; }
    bool FixedStepsHeld() const { return fixedStepsHeld_; }
    /// -1 asks for the platform's default.
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int rate) { targetFrameRate_ = rate; }
    /// How far game time has run past the last physics step, as a fraction of a step (0..1);
    /// for drawing physics bodies between steps.
    float PhysicsInterpolation() const { return static_cast<float>(fixedAccumulator_ / fixedDeltaTime_); }
    /// The fixed-clock frame length for a target rate: 1/target, or 1/60 for the default.
    float FixedClockDelta() const;

    // Screen (pixels).
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }
    void SetScreenSize(int width, int height) {
        screenWidth_ = width;
        screenHeight_ = height;
    }

    Scheduler& GetScheduler() { return scheduler_; }
    /// Work for the waits between frames (see `IdleWork`); whoever drives the loop runs it.
    IdleWork& Idle() { return idle_; }
    /// Measure the CPU time of each frame's phases from the next frame on (off by default).
    void SetTimingFrames(bool timing) { phaseClock_.SetEnabled(timing); }
    /// How long each phase of the last frame took, when timing (for profiling; the game never reads it).
    const FrameTimings& LastFrameTimings() const { return timings_; }

    // Systems.
    void AddSystem(RuntimeSystem* system) {
        systems_.push_back(system);
        systemByType_.clear();
    }
    void RemoveSystem(RuntimeSystem* system);
    /// The first system that is a T, or null. Looked up once per type until the systems change, since
    /// physics queries ask for their world every step.
    template <class T>
    T* GetSystem() const {
        const std::type_index type(typeid(T));
        for (const auto& [known, system] : systemByType_) {
            if (known == type) {
                return static_cast<T*>(system);
            }
        }
        T* found = nullptr;
        for (RuntimeSystem* system : systems_) {
            if ((found = dynamic_cast<T*>(system)) != nullptr) {
                break;
            }
        }
        systemByType_.emplace_back(type, found);
        return found;
    }

    /// Delivers a pointer press over `object` to its components.
    void SendMouseDown(GameObject& object);

    // Used by GameObject and Component.
    void OnComponentAttached(Component& component);
    void OnActiveChanged(GameObject& object, bool wasActive);
    void OnEnabledChanged(Component& component);

private:
    void RunPendingStarts();
    void RunFixedStep();
    const std::vector<RuntimeSystem*>& SnapshotSystems();
    void ForEachBehaviour(const std::vector<Component*>& list, void (Component::*hook)());
    void ListHooks(Component& component, bool listed);
    void Activate(GameObject& object);
    void Deactivate(GameObject& object);
    void AwakeAndEnable(Component& component);
    void Register(GameObject& object);
    void FlushEndOfFrame();
    void FreeGraveyard();
    void CollectSubtree(GameObject& root, std::vector<GameObject*>& out);
    GameObject* CloneTree(const GameObject& source, GameObject* parent,
                          std::map<const Object*, Object*>& map);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<GameObject>> templates_;
    std::map<std::string, GameObject*> templateByName_;

    // Raw pointers stay valid until FreeGraveyard, which purges these lists first.
    // Enabled components whose class has Update, or FixedUpdate; sorted by (execution order, sequence).
    std::vector<Component*> updaters_;
    std::vector<Component*> fixedUpdaters_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> pendingAwake_;
    bool somethingDied_ = false;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> destroyComponentQueue_;
    std::vector<Ref<GameObject>> destroyingObjects_;
    std::vector<Ref<Component>> destroyingComponents_;

    std::map<std::string, std::function<void(Runtime&)>> scenes_;
    std::string activeScene_;
    std::string pendingScene_;

    std::vector<RuntimeSystem*> systems_;
    // Typed lookups of systems_, each stored as the T* it was found as (RuntimeSystem* holds it opaquely).
    mutable std::vector<std::pair<std::type_index, RuntimeSystem*>> systemByType_;
    std::vector<InputEvent> inputQueue_;
    // Per-frame working lists, kept so that a steady frame allocates nothing.
    std::vector<InputEvent> frameEvents_;
    std::vector<RuntimeSystem*> systemsSnapshot_;
    std::vector<Component*> behavioursSnapshot_;
    std::vector<Component*> readyScratch_;
    std::vector<std::unique_ptr<GameObject>> freedObjects_;
    std::vector<std::unique_ptr<Component>> freedComponents_;
    FramePhaseClock phaseClock_;
    FrameTimings timings_;
    Scheduler scheduler_;
    IdleWork idle_;

    int batchDepth_ = 0;
    std::uint64_t nextSequence_ = 1;
    double gameTime_ = 0.0;
    double fixedTime_ = 0.0;
    double fixedAccumulator_ = 0.0;
    float deltaTime_ = 0.0f;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1.0f;
    float unscaledDelta_ = 0.0f;
    bool paused_ = false;
    bool focused_ = true;
    bool inFixedStep_ = false;
    bool fixedStepsHeld_ = false;
    std::uint64_t frameCount_ = 0;
    std::uint64_t fixedStepCount_ = 0;
    int targetFrameRate_ = -1;
    int screenWidth_ = 540;
    int screenHeight_ = 960;
};

}  // namespace engine
