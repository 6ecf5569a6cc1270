// Index of this file:
// - construction, the current runtime, teardown
// - the frame: Step, physics steps, first-frame steps
// - objects: creation, templates, copies (CloneTree, Instantiate), creation batches
// - creation and activation hooks: Awake/OnEnable/OnDisable, activating and deactivating subtrees
// - destruction: immediate, delayed, at the end of the frame; persistent objects
// - scenes: finding objects, registering and loading scenes
// - systems, pointer presses, the end of the frame, freeing destroyed objects

#include "platform/core/Runtime.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Assert.h"
#include "platform/core/Misuse.h"
#include "platform/core/Time.h"

namespace engine {

namespace {
Runtime* current = nullptr;
// Like a phone engine, a long hitch never advances the game by more than this.
constexpr float kMaxDeltaTime = 1.0f / 3.0f;
// Rounding may leave the accumulator a hair short of a full step; within this slack the step still
// runs now instead of a frame late.
constexpr double kFixedStepEpsilon = 1e-6;

// Lower execution order first, then the order of attachment. Sequence numbers are handed out once
// each, so two different components do not tie.
bool RunsBefore(const Component* a, const Component* b) {
    const int orderA = a->ExecutionOrder();
    const int orderB = b->ExecutionOrder();
    return orderA != orderB ? orderA < orderB : a->Sequence() < b->Sequence();
}

// Gathers the references met while CloneTree() copies, so that Instantiate() can redirect them
// once the whole tree exists. It keeps raw pointers, so the references must stay where they are
// until then.
class RefRecorder final : public CloneContext {
public:
    void Record(RefBase* ref) override { refs.push_back(ref); }
    std::vector<RefBase*> refs;
};
}  // namespace

Runtime::Runtime() {
    current = this;
    scheduler_.SetClock(&gameTime_, &frameCount_);
}

Runtime::~Runtime() {
    // Destruction callbacks may ask for Current(), which has to be this runtime even if another
    // one was current until now.
    current = this;
    DestroyAllObjects();
    current = nullptr;
}

void Runtime::DestroyAllObjects() {
    // The scene goes first, as on a scene load: its objects may still hand what they hold to the
    // persistent managers as they are destroyed.
    for (const bool persistentToo : {false, true}) {
        // Walked by index with the size read again each time, because a destruction callback may
        // create objects and so reallocate objects_. Only roots are picked: DestroyImmediate()
        // takes the subtree along.
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            GameObject* object = objects_[i].get();
            if (object->IsAlive() && object->GetTransform().Parent() == nullptr &&
                (persistentToo || !object->IsPersistent())) {
                DestroyImmediate(object);
            }
        }
    }
    FreeGraveyard();
}

Runtime& Runtime::Current() {
    ENGINE_ASSERT(current != nullptr, "Runtime::Current() called while no runtime exists");
    return *current;
}
bool Runtime::HasCurrent() {
    return current != nullptr;
}

// A target of 50 gives 0.02 seconds; zero or a negative target falls back to 1/60.
float Runtime::FixedClockDelta() const {
    return targetFrameRate_ > 0 ? 1.0f / static_cast<float>(targetFrameRate_) : 1.0f / 60.0f;
}

void Runtime::SetFocused(bool focused) {
    if (focused_ == focused) {
        return;
    }
    focused_ = focused;
    // The handlers run with this runtime as the current one; the previous one is put back
    // afterwards, since focus may change outside Step().
    Runtime* const previous = current;
    current = this;
    Application::FocusChanged.Raise(focused);
    current = previous;
}

// Runs one frame in a fixed order: starts, physics steps, input, starts again, updates, routines,
// animation, rendering, end-of-frame routines, then the queued destructions and scene change.
// Moving a phase changes what the later ones see in the same frame.
void Runtime::Step(float unscaledDelta) {
    current = this;
    ++frameCount_;
    phaseClock_.Begin(frameCount_, timings_);
    // A negative delta counts as 0, and a hitch of 2 seconds counts as a third of a second.
    unscaledDelta_ = std::min(std::max(unscaledDelta, 0.0f), kMaxDeltaTime);
    // Stopped here, where game time is made, so that nothing that runs on it can move.
    deltaTime_ = paused_ || !focused_ ? 0.0f : unscaledDelta_ * timeScale_;
    gameTime_ += deltaTime_;

    RunPendingStarts();
    phaseClock_.Mark(FramePhase::Start, timings_);
    // While the steps are held (a run not yet started, a pause) the simulation does not move at all.
    fixedAccumulator_ = fixedStepsHeld_ ? 0.0 : fixedAccumulator_ + deltaTime_;
    // With a fixed step of 0.02, an accumulator at 0.05 runs two steps and carries 0.01 into the
    // next frame. A short frame may run no step.
    while (fixedAccumulator_ + kFixedStepEpsilon >= fixedDeltaTime_) {
        fixedAccumulator_ -= fixedDeltaTime_;
        RunFixedStep();
    }
    phaseClock_.Mark(FramePhase::Physics, timings_);

    // Swapped with a kept buffer, so neither list is reallocated frame after frame.
    frameEvents_.clear();
    // The cleared buffer becomes the new queue, so whatever is queued while this frame's events
    // are handled waits for the next frame.
    frameEvents_.swap(inputQueue_);
    Input::BeginFrame(frameEvents_);
    // Taken by value: a tap key gets its coordinates filled in below, and frameEvents_ keeps the
    // event as it came.
    for (InputEvent event : frameEvents_) {
        if (event.type == InputEvent::Type::Back || event.type == InputEvent::Type::BackUp ||
            event.type == InputEvent::Type::Text || event.type == InputEvent::Type::EditKey) {
            continue;
        }
        if (event.type == InputEvent::Type::TapKey) {
            // A tap key taps the middle of the screen: the same path as a pointer's press there,
            // except that it presses no button and leaves the pointer's state alone.
            event.x = static_cast<float>(screenWidth_) * 0.5f;
            event.y = static_cast<float>(screenHeight_) * 0.5f;
        }
        // A local copy, because hooks may change systems_ and both loops below have to walk the
        // same list.
        const std::vector<RuntimeSystem*> systems(systems_);
        bool claimed = false;
        for (RuntimeSystem* system : systems) {
            // The call stands before the || so that a system still receives the event after
            // another one has claimed it.
            claimed = system->PointerEvent(*this, event) || claimed;
        }
        // Other pointer events end here; only a pointer going down or a tap key can count as a
        // press.
        if (event.type != InputEvent::Type::PointerDown && event.type != InputEvent::Type::TapKey) {
            continue;
        }
        if (event.type == InputEvent::Type::PointerDown) {
            Input::SetPressClaimed(claimed);
        }
        if (!claimed) {
            Input::AddUnclaimedPress();
            for (RuntimeSystem* system : systems) {
                system->PointerPressed(*this, event.x, event.y);
            }
        }
    }
    phaseClock_.Mark(FramePhase::Input, timings_);

    // Components that came from the physics steps or from input start here, in time for their
    // first Update() this frame.
    RunPendingStarts();
    phaseClock_.Mark(FramePhase::Start, timings_);
    ForEachBehaviour(updaters_, &Component::Update);
    phaseClock_.Mark(FramePhase::Update, timings_);
    scheduler_.ResumeFrameWaiters(frameCount_);
    scheduler_.ResumeTimed(gameTime_);
    phaseClock_.Mark(FramePhase::Routines, timings_);
    for (RuntimeSystem* system : SnapshotSystems()) {
        system->Animate(*this, deltaTime_);
    }
    phaseClock_.Mark(FramePhase::Animation, timings_);
    for (RuntimeSystem* system : SnapshotSystems()) {
        system->Render(*this);
    }
    phaseClock_.Mark(FramePhase::Render, timings_);
    scheduler_.ResumeEndOfFrame();
    phaseClock_.Mark(FramePhase::Routines, timings_);
    // Destructions queued with Destroy() wait until here, so their objects still exist while the
    // frame is animated and rendered.
    FlushEndOfFrame();
    phaseClock_.Mark(FramePhase::EndOfFrame, timings_);
}

// The buffer is shared, so the returned reference is good only until the next call, which refills
// it. Finish one loop before asking for another snapshot.
const std::vector<RuntimeSystem*>& Runtime::SnapshotSystems() {
    // A system may add or remove systems from its hook; the loop walks the list as it was.
    systemsSnapshot_.assign(systems_.begin(), systems_.end());
    return systemsSnapshot_;
}

void Runtime::RunFixedStep() {
    // Run before every step, not just once a frame, so that what one step creates is started
    // before the next step's FixedUpdate().
    RunPendingStarts();
    inFixedStep_ = true;
    fixedTime_ += fixedDeltaTime_;
    ForEachBehaviour(fixedUpdaters_, &Component::FixedUpdate);
    for (RuntimeSystem* system : SnapshotSystems()) {
        system->PhysicsStep(*this, fixedDeltaTime_);
    }
    // Routines waiting on the step resume after the systems have done their physics, still with
    // inFixedStep_ set. The count rises last, so code inside a step reads the number of steps
    // completed before it.
    scheduler_.ResumeFixedStepWaiters();
    inFixedStep_ = false;
    ++fixedStepCount_;
}

void Runtime::RunPendingStarts() {
    // Components created by a first-frame step start in the same pass.
    for (int pass = 0; pass < 64; ++pass) {
        std::vector<Component*>& ready = readyScratch_;
        ready.clear();
        for (Component* component : pendingStart_) {
            if (component->IsAlive() && !component->started_ && component->awoken_ &&
                component->IsActiveAndEnabled()) {
                ready.push_back(component);
            }
        }
        if (ready.empty()) {
            return;
        }
        std::stable_sort(ready.begin(), ready.end(), RunsBefore);
        for (Component* component : ready) {
            // Tested again because an earlier Start() in this pass may have destroyed or disabled
            // the component. One that was only disabled stays pending and starts once it is active
            // again.
            if (component->IsAlive() && !component->started_ && component->IsActiveAndEnabled()) {
                component->started_ = true;
                component->Start();
            }
        }
        // Erased after the calls, not during them: a Start() that attaches components appends to
        // pendingStart_, which is also why the loop above walks the separate ready list.
        pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                           [](Component* c) { return !c->IsAlive() || c->started_; }),
                            pendingStart_.end());
    }
}

void Runtime::ForEachBehaviour(const std::vector<Component*>& list, void (Component::*hook)()) {
    // Components added by a hook wait for the next pass; the copy keeps its capacity between frames, and
    // grows by doubling, so a list that gains a behaviour at a time does not take new memory each time.
    if (list.size() > behavioursSnapshot_.capacity()) {
        behavioursSnapshot_.reserve(std::max(list.size(), 2 * behavioursSnapshot_.capacity()));
    }
    behavioursSnapshot_.assign(list.begin(), list.end());
    for (Component* component : behavioursSnapshot_) {
        // Tested right before each call, since an earlier hook of the same pass may have switched
        // this component off. The started_ test keeps Update() and FixedUpdate() from coming
        // before Start().
        if (component->started_ && component->IsActiveAndEnabled()) {
            (component->*hook)();
        }
    }
}

GameObject* Runtime::CreateObject(const std::string& name, GameObject* parent) {
    // Whatever is created under a template belongs to the template: it goes to templates_, where
    // Find() and scene loads do not look, and its components get no callbacks.
    const bool isTemplate = parent != nullptr && parent->IsTemplate();
    auto object = std::make_unique<GameObject>(*this, name, isTemplate);
    GameObject* raw = object.get();
    (isTemplate ? templates_ : objects_).push_back(std::move(object));
    if (parent != nullptr) {
        raw->GetTransform().SetParent(&parent->GetTransform(), false);
    }
    return raw;
}

GameObject* Runtime::Template(const std::string& name, const std::function<void(GameObject&)>& build) {
    auto it = templateByName_.find(name);
    if (it != templateByName_.end()) {
        ENGINE_MISUSE("a second template named '" + name +
                      "': its builder does not run (FindTemplate finds the first)");
        return it->second;
    }
    auto object = std::make_unique<GameObject>(*this, name, true);
    GameObject* raw = object.get();
    templates_.push_back(std::move(object));
    // Entered before the builder runs, so a builder that asks for this name gets the unfinished
    // template back instead of building it without end.
    templateByName_[name] = raw;
    build(*raw);
    return raw;
}

GameObject* Runtime::FindTemplate(const std::string& name) const {
    auto it = templateByName_.find(name);
    return it != templateByName_.end() ? it->second : nullptr;
}

// Copies an object, its living components and its living children, parents first, and notes in the
// map which copy stands for which original. References inside the copies still point at the
// originals when this returns; Instantiate() redirects them.
GameObject* Runtime::CloneTree(const GameObject& source, GameObject* parent,
                               std::map<const Object*, Object*>& map) {
    // Created without a parent, the copy is an ordinary object in objects_ even when the source is
    // a template.
    GameObject* copy = CreateObject(source.Name(), nullptr);
    if (parent != nullptr) {
        copy->GetTransform().SetParent(&parent->GetTransform(), false);
    }
    copy->tag_ = source.tag_;
    copy->layer_ = source.layer_;
    // Written straight to the field, so no activation callbacks run here; EndBatch() decides what
    // wakes once the tree is complete.
    copy->activeSelf_ = source.activeSelf_;
    const Transform& from = source.GetTransform();
    Transform& to = copy->GetTransform();
    to.SetLocalPosition(from.LocalPosition());
    to.SetLocalRotation(from.LocalRotation());
    to.SetLocalScale(from.LocalScale());
    map[&source] = copy;
    for (std::size_t i = 0; i < source.components_.size(); ++i) {
        const Component& component = *source.components_[i];
        if (!component.IsAlive()) {
            continue;
        }
        std::unique_ptr<Component> clone = component.Clone();
        // Noted before Attach(), because the move leaves clone empty.
        map[&component] = clone.get();
        copy->Attach(std::move(clone));
    }
    for (const Transform* child : from.Children()) {
        if (child->GetGameObject().IsAlive()) {
            CloneTree(child->GetGameObject(), copy, map);
        }
    }
    return copy;
}

// Copies the tree inside a batch, so that the first Awake() runs only when the references are
// redirected and the root has its name, parent and place.
GameObject* Runtime::Instantiate(const GameObject& original, const Vector3& position,
                                 const Quaternion& rotation, GameObject* parent) {
    if (!original.IsAlive()) {
        ENGINE_MISUSE("Instantiate of '" + original.Name() +
                      "', which is destroyed: the copy has no components");
    }
    BeginBatch();
    std::map<const Object*, Object*> map;
    RefRecorder recorder;
    // Recording is on only while the tree is copied, so references made before or after are left
    // alone. The recorder lives on this stack frame and has to be deactivated before the function
    // returns.
    CloneContext::SetActive(&recorder);
    GameObject* root = CloneTree(original, nullptr, map);
    CloneContext::SetActive(nullptr);
    // A reference to something inside the copied tree now points at its copy: a door that refers
    // to its own handle gets the new handle. A target outside the tree is not in the map and stays
    // shared with the original.
    for (RefBase* ref : recorder.refs) {
        auto it = map.find(ref->RawTarget());
        if (it != map.end()) {
            ref->Retarget(it->second);
        }
    }
    root->SetName(original.Name() + "(Clone)");
    if (parent != nullptr) {
        root->GetTransform().SetParent(&parent->GetTransform(), false);
    }
    root->GetTransform().SetPosition(position);
    root->GetTransform().SetRotation(rotation);
    EndBatch();
    return root;
}

// Only the outermost batch wakes components. An Instantiate() called while a scene is composed
// takes the depth from 1 to 2 and back to 1, so its components wait for the EndBatch() of
// LoadSceneNow().
void Runtime::EndBatch() {
    if (--batchDepth_ > 0) {
        return;
    }
    std::vector<Component*> pending;
    // Taken out first, because an Awake() may open a batch of its own, which fills pendingAwake_
    // again while this list is walked.
    pending.swap(pendingAwake_);
    for (Component* component : pending) {
        // A component on an inactive object is dropped from the list here; Activate() wakes it
        // when the object becomes active.
        if (component->IsAlive() && component->GetGameObject().ActiveInHierarchy()) {
            AwakeAndEnable(*component);
        }
    }
}

void Runtime::OnComponentAttached(Component& component) {
    component.sequence_ = nextSequence_++;
    if (component.GetGameObject().IsTemplate()) {
        return;
    }
    // Listed before it has started, which calls nothing yet: ForEachBehaviour() passes over
    // components that are not started.
    if (component.enabled_) {
        ListHooks(component, true);
    }
    // Queued even when inactive or disabled; RunPendingStarts() keeps it there until it can start
    // or is dead.
    pendingStart_.push_back(&component);
    if (batchDepth_ > 0) {
        pendingAwake_.push_back(&component);
    } else if (component.GetGameObject().ActiveInHierarchy()) {
        AwakeAndEnable(component);
    }
}

// Each flag is set before its callback, so a callback that leads back here does not run it twice.
void Runtime::AwakeAndEnable(Component& component) {
    if (!component.awoken_) {
        component.awoken_ = true;
        component.Awake();
    }
    // Awake() may have destroyed or disabled the component or deactivated its object, so
    // everything is tested after it. If Awake() already led to OnEnable(), enabledCalled_ prevents
    // a second call.
    if (component.IsAlive() && component.enabled_ && !component.enabledCalled_ &&
        component.GetGameObject().ActiveInHierarchy()) {
        component.enabledCalled_ = true;
        component.OnEnable();
    }
}

void Runtime::OnActiveChanged(GameObject& object, bool wasActive) {
    if (object.IsTemplate()) {
        return;
    }
    // What counts is the state in the whole hierarchy: switching on a child under an inactive
    // parent changes nothing until the parent becomes active.
    const bool isActive = object.ActiveInHierarchy();
    if (!wasActive && isActive) {
        Activate(object);
    } else if (wasActive && !isActive) {
        Deactivate(object);
    }
}

void Runtime::Activate(GameObject& object) {
    // A child switched off by itself stays off when its parent comes back, and the walk does not
    // go below it.
    if (!object.ActiveSelf()) {
        return;
    }
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& component = *object.components_[i];
        // Inside a batch, components not yet awake are left to EndBatch(); those already awake are
        // enabled at once. The hierarchy is asked again each time, since the previous callback may
        // have deactivated the object.
        if (component.IsAlive() && object.ActiveInHierarchy() && (batchDepth_ == 0 || component.awoken_)) {
            AwakeAndEnable(component);
        }
    }
    // Copied because the callbacks may add, move or detach children during the walk.
    const std::vector<Transform*> children = object.GetTransform().Children();
    for (Transform* child : children) {
        Activate(child->GetGameObject());
    }
}

void Runtime::Deactivate(GameObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& component = *object.components_[i];
        if (!component.IsAlive()) {
            continue;
        }
        if (component.enabledCalled_) {
            component.enabledCalled_ = false;
            component.OnDisable();
        }
        // Routines are stopped even when the component was disabled. Activate() does not start
        // them again; a component that needs them has to do so in OnEnable().
        scheduler_.StopAllOf(&component);
    }
    const std::vector<Transform*> children = object.GetTransform().Children();
    for (Transform* child : children) {
        // A child that is off by itself was inactive already, so its subtree has nothing to
        // disable.
        if (child->GetGameObject().ActiveSelf()) {
            Deactivate(child->GetGameObject());
        }
    }
}

// Puts a component into the lists of the hooks it has, or takes it out; asking twice changes
// nothing.
void Runtime::ListHooks(Component& component, bool listed) {
    const std::uint8_t hooks = component.Hooks();
    for (auto [hook, list] : {std::pair{Component::kUpdateHook, &updaters_},
                              std::pair{Component::kFixedUpdateHook, &fixedUpdaters_}}) {
        if ((hooks & hook) == 0) {
            continue;
        }
        // Searched, not bisected: an execution order set after the component was listed moves nothing.
        const auto at = std::find(list->begin(), list->end(), &component);
        if (listed && at == list->end()) {
            // Inserted by order and sequence, not at the end, so a component enabled again returns
            // to its place: with equal orders, sequence 5 goes between 3 and 9.
            list->insert(std::upper_bound(list->begin(), list->end(), &component, RunsBefore), &component);
        } else if (!listed && at != list->end()) {
            list->erase(at);
        }
    }
}

void Runtime::OnEnabledChanged(Component& component) {
    // A disabled component costs nothing per frame: it leaves the hook lists until enabled again.
    if (component.IsAlive() && !component.GetGameObject().IsTemplate()) {
        ListHooks(component, component.enabled_);
    }
    // A component not yet awake gets no callback here, since AwakeAndEnable() reads enabled_ when
    // its time comes. The hook lists above are kept up to date either way.
    if (!component.awoken_ || !component.IsAlive() || !component.GetGameObject().ActiveInHierarchy()) {
        return;
    }
    // enabledCalled_ tells whether the last callback was OnEnable(), which keeps OnEnable() and
    // OnDisable() strictly alternating.
    if (component.enabled_ && !component.enabledCalled_) {
        component.enabledCalled_ = true;
        component.OnEnable();
    } else if (!component.enabled_ && component.enabledCalled_) {
        component.enabledCalled_ = false;
        component.OnDisable();
    }
}

void Runtime::CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.GetTransform().Children()) {
        CollectSubtree(child->GetGameObject(), out);
    }
}

// Ends the whole subtree at once: disable, mark the objects dead, then OnDestroy() for each
// component. The memory stays until FreeGraveyard(), so pointers held by loops further up the call
// stack do not dangle.
void Runtime::DestroyImmediate(GameObject* object) {
    if (object != nullptr && object->IsTemplate()) {
        ENGINE_MISUSE("destroying '" + object->Name() +
                      "', part of a template: templates live as long as the runtime");
        return;
    }
    if (object == nullptr || !object->IsAlive()) {
        return;
    }
    // Gathered before any callback runs, so a callback that moves a child elsewhere does not
    // change who is destroyed.
    std::vector<GameObject*> subtree;
    CollectSubtree(*object, subtree);
    // Disable first so handlers are gone before any destruction callback runs.
    for (GameObject* member : subtree) {
        for (std::size_t i = 0; i < member->components_.size(); ++i) {
            Component& component = *member->components_[i];
            if (component.IsAlive() && component.enabledCalled_) {
                component.enabledCalled_ = false;
                component.OnDisable();
            }
        }
    }
    // The objects are marked in a pass of their own, so that an OnDestroy() finds the whole
    // subtree already dead, whichever member it looks at. Components keep their own mark until
    // their turn below.
    for (GameObject* member : subtree) {
        member->MarkDestroyed();
    }
    for (GameObject* member : subtree) {
        for (std::size_t i = 0; i < member->components_.size(); ++i) {
            Component& component = *member->components_[i];
            if (!component.IsAlive()) {
                continue;
            }
            scheduler_.StopAllOf(&component);
            // OnDestroy() answers Awake(): a component that was never woken has nothing to undo
            // and gets no call.
            if (component.awoken_) {
                component.OnDestroy();
            }
            component.MarkDestroyed();
        }
    }
    // Detached so that a surviving parent does not keep a child that FreeGraveyard() is about to
    // free.
    object->GetTransform().SetParent(nullptr, false);
    somethingDied_ = true;
}

void Runtime::DestroyImmediate(Component* component) {
    if (component == nullptr || !component->IsAlive() || component->GetGameObject().IsTemplate()) {
        return;
    }
    if (component->enabledCalled_) {
        component->enabledCalled_ = false;
        component->OnDisable();
    }
    // Same order as for a whole object: disabled, routines stopped, OnDestroy(), marked dead. The
    // hook lists may still hold the pointer until FreeGraveyard() drops it.
    scheduler_.StopAllOf(component);
    if (component->awoken_) {
        component->OnDestroy();
    }
    component->MarkDestroyed();
    somethingDied_ = true;
}

void Runtime::Destroy(GameObject* object, float delay) {
    if (object == nullptr) {
        return;
    }
    if (object->IsTemplate()) {
        ENGINE_MISUSE("destroying '" + object->Name() +
                      "', part of a template: templates live as long as the runtime");
        return;
    }
    // No delay still means the end of the frame, not now: the object stays alive until
    // FlushEndOfFrame() takes the queue.
    if (delay <= 0.0f) {
        destroyQueue_.emplace_back(object);
        return;
    }
    // A Ref instead of a raw pointer, because the object may be destroyed some other way and freed
    // before the delay is over.
    Ref<GameObject> target(object);
    scheduler_.CallLater(nullptr, delay, [this, target] {
        if (target) {
            destroyQueue_.push_back(target);
        }
    });
}

void Runtime::Destroy(Component* component) {
    if (component != nullptr) {
        destroyComponentQueue_.emplace_back(component);
    }
}

void Runtime::DontDestroyOnLoad(GameObject* object) {
    if (object != nullptr) {
        // Set on the root, since scene loads look at the roots only: keeping one child keeps its
        // whole tree.
        object->GetTransform().Root().GetGameObject().persistent_ = true;
    }
}

std::vector<GameObject*> Runtime::SceneObjects() const {
    std::vector<GameObject*> alive;
    for (const auto& object : objects_) {
        if (object->IsAlive()) {
            alive.push_back(object.get());
        }
    }
    return alive;
}

// The first match in objects_ wins when names repeat. Inactive objects are found too; templates
// are not, as they are kept apart.
GameObject* Runtime::Find(const std::string& name) const {
    for (const auto& object : objects_) {
        if (object->IsAlive() && object->Name() == name) {
            return object.get();
        }
    }
    return nullptr;
}

void Runtime::RegisterScene(const std::string& name, std::function<void(Runtime&)> compose) {
    scenes_[name] = std::move(compose);
}

void Runtime::LoadScene(const std::string& name) {
    if (scenes_.find(name) == scenes_.end()) {
        ENGINE_MISUSE("no scene is registered as '" + name + "': the scene stays");
        return;
    }
    // Only noted here, so the caller's scene lives on to the end of the frame. With two requests
    // in one frame the later one wins.
    pendingScene_ = name;
}

void Runtime::LoadSceneNow(const std::string& name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) {
        ENGINE_MISUSE("no scene is registered as '" + name + "': the scene stays");
        return;
    }
    // Reading the size each time also catches scene objects that a destruction callback creates,
    // so they do not leak into the new scene.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject* object = objects_[i].get();
        if (object->IsAlive() && object->GetTransform().Parent() == nullptr && !object->IsPersistent()) {
            DestroyImmediate(object);
        }
    }
    activeScene_ = name;
    // Composed as one batch, so an Awake() can find every object of the new scene, whatever the
    // order they were created in.
    BeginBatch();
    it->second(*this);
    EndBatch();
}

void Runtime::RemoveSystem(RuntimeSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
    // The lookup by type may still hold the removed pointer, so it is emptied whole.
    systemByType_.clear();
}

void Runtime::SendMouseDown(GameObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& component = *object.components_[i];
        if (component.IsAlive() && component.started_ && component.IsActiveAndEnabled()) {
            component.OnMouseDown();
        }
    }
}

void Runtime::FlushEndOfFrame() {
    // Destruction may queue more; the queues and their working copies swap, so both keep their capacity.
    while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
        // A destruction callback that queues more writes to the list just swapped in, not the one
        // being walked; the outer loop then takes another round. An object queued twice is dead
        // the second time, and DestroyImmediate() returns early.
        destroyingObjects_.swap(destroyQueue_);
        for (const Ref<GameObject>& object : destroyingObjects_) {
            DestroyImmediate(object.Get());
        }
        destroyingObjects_.clear();
        destroyingComponents_.swap(destroyComponentQueue_);
        for (const Ref<Component>& component : destroyingComponents_) {
            DestroyImmediate(component.Get());
        }
        destroyingComponents_.clear();
    }
    if (!pendingScene_.empty()) {
        // Copied and cleared before loading, so a LoadScene() made while the new scene is composed
        // stays pending for the next frame instead of being wiped.
        const std::string name = pendingScene_;
        pendingScene_.clear();
        LoadSceneNow(name);
    }
    // Systems get their hook before the dead are freed, so pointers they still hold to this
    // frame's dead can be looked at and dropped here.
    for (RuntimeSystem* system : SnapshotSystems()) {
        system->EndOfFrame(*this);
    }
    FreeGraveyard();
}

void Runtime::FreeGraveyard() {
    if (!somethingDied_) {
        return;
    }
    somethingDied_ = false;
    auto dead = [](Component* c) { return !c->IsAlive(); };
    // The lists of raw pointers are cleaned while the dead components still exist, because the
    // test itself reads them.
    updaters_.erase(std::remove_if(updaters_.begin(), updaters_.end(), dead), updaters_.end());
    fixedUpdaters_.erase(std::remove_if(fixedUpdaters_.begin(), fixedUpdaters_.end(), dead),
                         fixedUpdaters_.end());
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), dead),
                        pendingStart_.end());
    pendingAwake_.erase(std::remove_if(pendingAwake_.begin(), pendingAwake_.end(), dead),
                        pendingAwake_.end());

    // The dead are moved out in order and freed last, components before objects; the working lists keep
    // their capacity from one death to the next.
    std::size_t kept = 0;
    // With A, a dead B and C, A stays in slot 0, B moves to freedObjects_ and C moves to slot 1;
    // kept ends at 2. The survivors keep their order, and the resize cuts off the emptied slot.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        if (!objects_[i]->IsAlive()) {
            freedObjects_.push_back(std::move(objects_[i]));
        } else if (kept++ != i) {
            objects_[kept - 1] = std::move(objects_[i]);
        }
    }
    objects_.resize(kept);
    // Only surviving objects are searched for dead components; those of a dead object go when the
    // object itself is freed.
    for (auto& object : objects_) {
        auto& components = object->components_;
        for (auto& component : components) {
            if (!component->IsAlive()) {
                freedComponents_.push_back(std::move(component));
            }
        }
        // Moving out of a unique_ptr leaves it null, so removing the nulls closes the gaps.
        components.erase(std::remove(components.begin(), components.end(), nullptr), components.end());
    }
    freedComponents_.clear();
    freedObjects_.clear();
}

}  // namespace engine
