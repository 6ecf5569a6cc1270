#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/SingleInstance.h"

namespace engine {
class GameObject;
class UiLabel;
}  // namespace engine
class Character;

/// The character carousel: a row of display copies of the catalogue, the selected one in the middle,
/// enlarged, brought forward and spinning. A horizontal drag scrolls the row, a release glides the
/// nearest copy onto the centre, and the chevrons step it one copy at a time; below it the balance, the
/// price and select / unlock / locked buttons.
class CharacterScroller : public engine::ComponentOf<CharacterScroller> {
public:
    /// A character chosen, with its catalogue template: the player wears it unless the run is over.
    static inline engine::Event<const engine::GameObject&> CharacterChosen;

    /// Scale factor of copies away from the centre.
    float minScale = 1.0f;
    /// Scale factor of a copy exactly at the centre.
    float maxScale = 1.5f;
    /// Distance between neighbouring copies along local x.
    float characterSpace = 3.0f;
    /// How far along local +z a copy at the centre is brought forward.
    float moveForwardAmount = 2.0f;
    /// Least horizontal pointer travel, screen pixels, before a drag moves the row.
    float swipeThresholdX = 5.0f;
    /// Most vertical pointer travel, screen pixels, for a movement to count as a horizontal drag.
    float swipeThresholdY = 30.0f;
    /// Spin of the centred copy, degrees per second.
    float rotateSpeed = 30.0f;
    /// Seconds a glide to the centre takes, whatever its distance.
    float snapTime = 0.3f;
    /// Degrees per second of turning a copy back to its resting orientation.
    float resetRotateSpeed = 180.0f;
    /// Multiplier from pointer speed to row speed.
    float scrollSpeedFactor = 0.25f;
    /// The row's centre: local to the scroller as set, its world position once the row is built.
    engine::Vector3 centerPoint{0.0f};
    /// Base scale of every copy.
    engine::Vector3 originalScale{1.0f};
    /// Resting orientation of every copy, Euler angles in degrees.
    engine::Vector3 originalRotation{0.0f};
    /// Tint of locked characters; its alpha is cleared when the row is built.
    glm::vec4 lockColor{0.0f, 0.0f, 0.0f, 1.0f};

    /// The coin balance.
    engine::Ref<engine::UiLabel> totalCoins;
    /// The centred character's price.
    engine::Ref<engine::UiLabel> priceText;
    /// Shown beside the price (a coin icon).
    engine::Ref<engine::GameObject> priceImg;
    /// Shown for an unlocked centred character; the scene binds it to SelectCharacter.
    engine::Ref<engine::GameObject> selectButon;
    /// Shown for a locked character the balance covers; the scene binds it to UnlockCharacter.
    engine::Ref<engine::GameObject> unlockButton;
    /// Shown instead of the unlock button when the balance is short; no action of its own.
    engine::Ref<engine::GameObject> lockButton;

    /// One display copy per catalogue entry, in catalogue order.
    std::vector<engine::Ref<engine::GameObject>> listCharacter;
    /// The copy in (or gliding to) the centre.
    engine::Ref<engine::GameObject> currentCharacter;
    /// The centred copy before the latest release; none until the first release after a drag.
    engine::Ref<engine::GameObject> lastCurrentCharacter;
    /// Drag samples: pointer positions in pixels and their times in seconds of game time.
    engine::Vector3 startPos{0.0f};
    engine::Vector3 endPos{0.0f};
    float startTime = 0.0f;
    float endTime = 0.0f;
    /// The spin of the centred copy is running.
    bool isCurrentCharacterRotating = false;
    /// The current press has moved the row.
    bool hasMoved = false;

    /// The newest scroller.
    static CharacterScroller* Instance() { return instance.Get(); }

    /// Stores the centred character as the selection and, unless the run is over, dresses the player.
    void SelectCharacter();
    /// Unlocks the centred character if the balance covers it, then offers to select it.
    void UnlockCharacter();
    /// Glides the copy `offset` places along the row from the one in (or gliding to) the centre onto
    /// it: +1 the next in the catalogue, -1 the previous; clamped to the row's ends.
    void Step(int offset);
    /// The copy nearest the centre at this moment, dragged or gliding; null without a row.
    engine::GameObject* NearestToCentre() const;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void BuildRow();
    /// The centre in the scroller's local space.
    engine::Vector3 LocalCentre() const;
    void MoveAndScale(engine::GameObject& copy, const engine::Vector3& move);
    void MoveAndScaleAll(const engine::Vector3& move);
    void Tint(engine::GameObject& copy);
    void HandlePointer();
    void RefreshDisplay();
    void StartSpin();
    void StopSpin(bool reset);
    void GlideToCurrent();
    Character* Centred() const;
    engine::Routine Glide(float distance);
    engine::Routine Spin(engine::Ref<engine::GameObject> copy);
    engine::Routine ResetRotation(engine::Ref<engine::GameObject> copy);

    static inline engine::InstanceSlot<CharacterScroller> instance;
    std::uint64_t spinRoutine_ = 0;
    std::uint64_t glideRoutine_ = 0;
};
