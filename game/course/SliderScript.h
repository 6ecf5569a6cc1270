#pragma once

#include <string>

#include "game/course/MovingDirection.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/StaticState.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

/// One moving block of the course: offsets itself to one side of the spawn point,
/// crosses it at a constant speed, and decides at the end of the frame in which the
/// player's body first enters its trigger volume whether the player landed or missed.
class SliderScript : public engine::ComponentOf<SliderScript> {
public:
    /// Tag of the slider body that kills the player on a side hit; empty until a slider exists.
    static inline engine::Static<std::string> sliderTag{std::string()};
    static inline engine::Event<> PlayerStandOnTopOfSlider{true};
    static inline engine::Event<> PlayerMissSlider{true};

    /// Start offset along the movement axis, world units.
    float distanceFromPlayer = 0.0f;
    /// Distance from the player beyond which a moving slider removes itself, world units.
    float maxDistanceFromPlayer = 0.0f;
    /// Game seconds after a landing at which the slider becomes scenery (once its landing has played).
    float settleDelay = 0.5f;
    engine::Ref<engine::GameObject> midPointTemplate;
    engine::Ref<engine::GameObject> coinTemplate;
    /// The body object whose tag becomes `sliderTag`.
    engine::Ref<engine::GameObject> boxCollider;

    MovingDirection movingDir = MovingDirection::Left;

    float CurrentSliderSpeed() const { return currentSliderSpeed; }
    bool IsMoving() const { return moving; }
    bool IsMissed() const { return playerMissSlider; }
    bool HasReported() const { return call4Spawn; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void OnPlayerMissSlider(SliderScript* slider);
    void SetPosition();
    void InstantBasicChildrent();
    void StartMoving();
    engine::Vector3 DirectionVelocity() const;
    void CheckIfSliderIsTooFarAwayFromPlayer();
    void Settle();
    engine::Routine WaitToCheckPlayerStandOnMidPoint();

    float currentSliderSpeed = 0.0f;
    engine::Ref<engine::Rigidbody> sliderRigidbody;
    bool moving = false;
    bool playerMissSlider = false;
    bool call4Spawn = false;
    /// The physics step at which a landed slider settles into scenery; 0 while it has not landed.
    std::uint64_t settleAtStep_ = 0;
};
