#pragma once

namespace engine {

class Runtime;
struct InputEvent;

/// A subsystem that the runtime drives at its frame points (physics, animation,
/// rendering). Every hook is optional.
class RuntimeSystem {
public:
    virtual ~RuntimeSystem() = default;

    /// One fixed step: simulate `dt` seconds and deliver its trigger contacts.
    virtual void PhysicsStep(Runtime& runtime, float dt) {
        (void)runtime;
        (void)dt;
    }
    /// Every pointer event (press, release, move) of the frame's input phase, before presses are
    /// delivered. Return true to claim a press: a claimed press reaches no `PointerPressed`.
    virtual bool PointerEvent(Runtime& runtime, const InputEvent& event) {
        (void)runtime;
        (void)event;
        return false;
    }
    /// An unclaimed pointer press at pixel (x, y), origin top-left: deliver it to what lies under it.
    virtual void PointerPressed(Runtime& runtime, float x, float y) {
        (void)runtime;
        (void)x;
        (void)y;
    }
    /// Animation, after the frame's per-frame steps and routines.
    virtual void Animate(Runtime& runtime, float dt) {
        (void)runtime;
        (void)dt;
    }
    /// Drawing; reads the scene, never changes it.
    virtual void Render(Runtime& runtime) { (void)runtime; }
    /// Called before the runtime frees objects destroyed this frame.
    virtual void EndOfFrame(Runtime& runtime) { (void)runtime; }
};

}  // namespace engine
