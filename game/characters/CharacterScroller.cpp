/*
 * Shows the character catalogue as a row of display copies that the player drags or steps through,
 * with the copy at the centre enlarged, moved forward and spinning. The row is built once from the
 * manager's templates; after that, a drag or a step picks a new current copy and a glide brings it
 * to the centre. Each frame handles the pointer first and then refreshes the coins, price and
 * buttons from the current copy. Spin and glide run as routines whose handles are kept, so that a
 * new one can replace the old.
 */
#include "game/characters/CharacterScroller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/characters/Character.h"
#include "game/characters/CharacterManager.h"
#include "game/progress/CoinManager.h"
#include "game/progress/SoundManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Layers.h"
#include "platform/core/ObjectTree.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UiLabel.h"

using engine::GameObject;
using engine::Vector3;

namespace {

Quillo::SoundManager* Sounds() {
    return Quillo::SoundManager::Instance();
}

// Without a wallet the balance counts as 0, so a locked character with a price above 0 shows as
// not affordable.
int Balance() {
    const Quillo::CoinManager* wallet = Quillo::CoinManager::Instance();
    return wallet != nullptr ? wallet->Coins() : 0;
}

}  // namespace

void CharacterScroller::Awake() {
    // The newest scroller wins; the older one's object goes at the end of the frame.
    CharacterScroller* older = instance.Get();
    if (older != nullptr && older != this) {
        GetGameObject().GetRuntime().Destroy(&older->GetGameObject());
    }
    instance.Set(this);
}

void CharacterScroller::OnEnable() {
    // Before BuildRow has chosen a copy there is nothing to turn; BuildRow starts the first spin
    // itself.
    if (currentCharacter) {
        StartSpin();
    }
}

void CharacterScroller::Start() {
    BuildRow();
}

void CharacterScroller::BuildRow() {
    lockColor.a = 0.0f;
    CharacterManager* manager = CharacterManager::Instance();
    const int count = manager != nullptr ? static_cast<int>(manager->characters.size()) : 0;
    if (count == 0) {
        return;
    }
    // The stored index is not checked against the catalogue, so it is clamped here: with 5
    // characters, a stored 9 centres number 4.
    const int centred = std::clamp(manager->CurrentCharacterIndex(), 0, count - 1);
    engine::Transform& self = GetTransform();
    // Turns the centre from the row's local space into world space, in place. A second call would
    // transform it again, so the row must be built only once; LocalCentre converts back.
    centerPoint = self.TransformPoint(centerPoint);
    const int layer = engine::Layers::NameToLayer("CharacterSelectionUI");
    engine::Runtime& runtime = GetGameObject().GetRuntime();
    for (int i = 0; i < count; ++i) {
        const GameObject* source = manager->characters[i].Get();
        if (source == nullptr) {
            continue;
        }
        GameObject* copy =
            runtime.Instantiate(*source, centerPoint, engine::EulerToQuaternion(originalRotation));
        if (auto* character = copy->GetComponent<Character>()) {
            // Keeps the catalogue index on the copy. Empty templates are skipped, so a position in
            // listCharacter can be lower than the catalogue index.
            character->characterSequenceNumber = i;
        }
        listCharacter.emplace_back(copy);
        engine::Transform& placement = copy->GetTransform();
        placement.SetLocalScale(originalScale);
        Tint(*copy);
        placement.SetParent(&self, true);
        Vector3 local = placement.LocalPosition();
        // Offsets count from the centred character: with number 2 centred, number 0 lies two
        // spaces to the left and number 3 one space to the right. A skipped template leaves its
        // gap.
        local.x += characterSpace * static_cast<float>(i - centred);
        placement.SetLocalPosition(local);
        if (layer >= 0) {
            copy->SetLayer(layer);
        }
        if (i == centred) {
            currentCharacter = copy;
        }
    }
    if (currentCharacter) {
        engine::Transform& placement = currentCharacter->GetTransform();
        placement.SetLocalScale(maxScale * originalScale);
        placement.SetLocalPosition(placement.LocalPosition() + Vector3(0.0f, 0.0f, moveForwardAmount));
    }
    // With no previous copy, RefreshDisplay sees a change and sets the buttons for the first
    // character.
    lastCurrentCharacter = nullptr;
    StartSpin();
}

// The centre in the space of the copies' local positions, which is what distances and glides are
// measured in.
Vector3 CharacterScroller::LocalCentre() const {
    return GetTransform().InverseTransformPoint(centerPoint);
}

void CharacterScroller::Tint(GameObject& copy) {
    const auto* character = copy.GetComponent<Character>();
    const bool unlocked = character == nullptr || character->IsUnlocked();
    // The renderer blends by the colour's alpha, which opaque materials elsewhere ignore: the cleared
    // alpha of the lock colour would hide a locked character instead of showing its silhouette.
    const glm::vec4 tint =
        unlocked ? glm::vec4(1.0f) : glm::vec4(lockColor.r, lockColor.g, lockColor.b, 1.0f);
    for (engine::MeshRenderer* renderer : copy.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        renderer->SetColor("_Color", tint);
    }
}

// Shifts one copy and derives its scale and depth from its new distance to the centre. The effect
// fades out at half a space: at the centre t is 1 (maxScale, fully forward), a quarter space away
// 0.5, and from half a space on the copy has minScale and no forward offset. Depth is set from the
// centre and never added up, so repeated moves do not drift.
void CharacterScroller::MoveAndScale(GameObject& copy, const Vector3& move) {
    engine::Transform& placement = copy.GetTransform();
    Vector3 local = placement.LocalPosition() + move;
    const Vector3 centre = LocalCentre();
    const float distance = std::abs(local.x - centre.x);
    const float half = characterSpace * 0.5f;
    if (distance < half) {
        const float t = 1.0f - distance / half;
        placement.SetLocalScale(originalScale * (minScale + (maxScale - minScale) * t));
        local.z = centre.z + moveForwardAmount * t;
    } else {
        placement.SetLocalScale(originalScale * minScale);
        local.z = centre.z;
    }
    placement.SetLocalPosition(local);
}

void CharacterScroller::MoveAndScaleAll(const Vector3& move) {
    for (const engine::Ref<GameObject>& copy : listCharacter) {
        if (copy) {
            MoveAndScale(*copy, move);
        }
    }
}

// Compares x only, since the row runs along that axis; null when no copy is left.
GameObject* CharacterScroller::NearestToCentre() const {
    const float centre = LocalCentre().x;
    GameObject* nearest = nullptr;
    float best = 0.0f;
    for (const engine::Ref<GameObject>& copy : listCharacter) {
        if (!copy) {
            continue;
        }
        const float distance = std::abs(copy->GetTransform().LocalPosition().x - centre);
        // Strictly nearer only: a tie stays with the earlier copy.
        if (nearest == nullptr || distance < best) {
            nearest = copy.Get();
            best = distance;
        }
    }
    return nearest;
}

Character* CharacterScroller::Centred() const {
    return currentCharacter ? currentCharacter->GetComponent<Character>() : nullptr;
}

void CharacterScroller::Update() {
    HandlePointer();
    RefreshDisplay();
}

void CharacterScroller::HandlePointer() {
    // A press on a button (the chevrons, select) is the button's, not a drag.
    if (engine::Input::IsPressClaimed()) {
        return;
    }
    const float now = static_cast<float>(engine::Time::GameTime());
    // The frame of the press only records the start; movement is measured from the next frame on.
    if (engine::Input::GetMouseButtonDown()) {
        startPos = engine::Input::MousePosition();
        startTime = now;
        hasMoved = false;
    } else if (engine::Input::GetMouseButton()) {
        endPos = engine::Input::MousePosition();
        endTime = now;
        const float dx = std::abs(startPos.x - endPos.x);
        const float dy = std::abs(startPos.y - endPos.y);
        // Distance is measured from the last counted sample, so a slow drag adds up over frames
        // until it reaches swipeThresholdX. A mostly vertical move is ignored.
        if (dx >= swipeThresholdX && dy <= swipeThresholdY) {
            hasMoved = true;
            if (isCurrentCharacterRotating) {
                StopSpin(true);
            }
            const float direction = endPos.x > startPos.x ? 1.0f : -1.0f;
            // Pointer speed sets the row's speed: 50 units in 0.1 s give 500 / 10 = 50, which is
            // then scaled by scrollSpeedFactor and the frame time.
            const float pointerSpeed = dx / (endTime - startTime) / 10.0f;
            MoveAndScaleAll(Vector3(direction * pointerSpeed * scrollSpeedFactor * engine::Time::DeltaTime(),
                                    0.0f, 0.0f));
            startPos = endPos;
            startTime = endTime;
        }
    }
    // Only a drag that moved the row picks a new copy; a plain click leaves the selection alone.
    if (engine::Input::GetMouseButtonUp() && hasMoved) {
        lastCurrentCharacter = currentCharacter;
        currentCharacter = NearestToCentre();
        GlideToCurrent();
    }
}

void CharacterScroller::Step(int offset) {
    if (listCharacter.empty() || !currentCharacter) {
        return;
    }
    const auto at =
        std::find_if(listCharacter.begin(), listCharacter.end(),
                     [&](const engine::Ref<GameObject>& copy) { return copy == currentCharacter.Get(); });
    if (at == listCharacter.end()) {
        return;
    }
    const int last = static_cast<int>(listCharacter.size()) - 1;
    const int from = static_cast<int>(at - listCharacter.begin());
    // Steps stop at the ends of the row: from 3 of 5 copies, an offset of 4 gives 4. At the end
    // itself nothing changes, so no glide or tick starts.
    const int to = std::clamp(from + offset, 0, last);
    if (to == from || !listCharacter[to]) {
        return;
    }
    if (isCurrentCharacterRotating) {
        // Must come before currentCharacter changes, because the reset turns back whichever copy
        // is current at that moment.
        StopSpin(true);
    }
    lastCurrentCharacter = currentCharacter;
    currentCharacter = listCharacter[to];
    GlideToCurrent();
}

void CharacterScroller::GlideToCurrent() {
    if (!currentCharacter) {
        return;
    }
    // A new glide takes over from one under way, from where the row is now.
    if (glideRoutine_ != 0) {
        StopRoutine(glideRoutine_);
    }
    // The distance is signed: a copy left of the centre gives a positive value and the row moves
    // right.
    glideRoutine_ = StartRoutine(Glide(LocalCentre().x - currentCharacter->GetTransform().LocalPosition().x));
}

void CharacterScroller::RefreshDisplay() {
    if (totalCoins) {
        totalCoins->SetText(std::to_string(Balance()));
    }
    const Character* centred = Centred();
    if (centred == nullptr) {
        return;
    }
    const bool showPrice = !centred->isFree;
    if (priceText) {
        priceText->GetGameObject().SetActive(showPrice);
        if (showPrice) {
            priceText->SetText(std::to_string(centred->price));
        }
    }
    SetShown(priceImg, showPrice);
    // The two are equal after a drag that settled on the same copy; the buttons then stay as they
    // are. Coins and price above are refreshed regardless.
    if (currentCharacter == lastCurrentCharacter.Get()) {
        return;
    }
    if (centred->IsUnlocked()) {
        SetShown(unlockButton, false);
        SetShown(lockButton, false);
        SetShown(selectButon, true);
    } else {
        SetShown(selectButon, false);
        // A balance equal to the price is enough: at a price of 150, 150 coins show the unlock
        // button and 149 the lock.
        const bool affordable = Balance() >= centred->price;
        SetShown(unlockButton, affordable);
        SetShown(lockButton, !affordable);
    }
}

void CharacterScroller::SelectCharacter() {
    const Character* centred = Centred();
    CharacterManager* manager = CharacterManager::Instance();
    if (centred == nullptr || manager == nullptr) {
        return;
    }
    const int index = centred->characterSequenceNumber;
    // Stored before the event is raised, so handlers that read the manager's selection get the new
    // index. The event carries the catalogue's template, not the display copy.
    manager->SetCurrentCharacterIndex(index);
    if (index >= 0 && index < static_cast<int>(manager->characters.size()) && manager->characters[index]) {
        CharacterChosen.Raise(*manager->characters[index]);
    }
}

void CharacterScroller::UnlockCharacter() {
    Character* centred = Centred();
    if (centred == nullptr || !centred->Unlock()) {
        return;
    }
    // The colour is only set when the row is built, so the silhouette has to be replaced here. The
    // buttons are switched here too, since RefreshDisplay may skip them.
    Tint(*currentCharacter);
    SetShown(unlockButton, false);
    SetShown(selectButon, true);
    if (Quillo::SoundManager* sound = Sounds()) {
        sound->PlaySound(sound->unlock);
    }
}

void CharacterScroller::StartSpin() {
    // Ends the previous spin first, so that no more than one copy is kept turning.
    if (spinRoutine_ != 0) {
        StopRoutine(spinRoutine_);
    }
    isCurrentCharacterRotating = true;
    spinRoutine_ = StartRoutine(Spin(currentCharacter));
}

void CharacterScroller::StopSpin(bool reset) {
    if (spinRoutine_ != 0) {
        StopRoutine(spinRoutine_);
        spinRoutine_ = 0;
    }
    isCurrentCharacterRotating = false;
    if (reset && currentCharacter) {
        StartRoutine(ResetRotation(currentCharacter));
    }
}

// Holds its own reference, so it goes on turning the same copy when currentCharacter changes; a
// new spin is needed to follow the selection. It never ends by itself, only through StopRoutine.
engine::Routine CharacterScroller::Spin(engine::Ref<GameObject> copy) {
    for (;;) {
        if (copy) {
            copy->GetTransform().Rotate(Vector3(0.0f, rotateSpeed * engine::Time::DeltaTime(), 0.0f));
        }
        co_await engine::WaitForNextFrame{};
    }
}

// Turns a copy back to originalRotation at a steady rate: 90 degrees at a resetRotateSpeed of 180
// take 0.5 s. Its handle is not kept in spinRoutine_, so starting the next copy's spin does not
// cut it short.
engine::Routine CharacterScroller::ResetRotation(engine::Ref<GameObject> copy) {
    const Vector3 start = copy->GetTransform().LocalEulerAngles();
    const Vector3 end = originalRotation;
    const float duration = std::abs(end.y - start.y) / resetRotateSpeed;
    float elapsed = 0.0f;
    // The turn runs over the angle values, so from 350 degrees it goes back the long way.
    while (elapsed < duration && copy) {
        elapsed += engine::Time::DeltaTime();
        const float t = std::min(elapsed / duration, 1.0f);
        copy->GetTransform().SetLocalEulerAngles(start + (end - start) * t);
        co_await engine::WaitForNextFrame{};
    }
}

engine::Routine CharacterScroller::Glide(float distance) {
    const float total = std::abs(distance);
    // Speed follows from the distance, so a glide takes about snapTime however far it goes: -3 in
    // 0.5 s is 6 a second to the left.
    const float speed = total / snapTime;
    const float sign = total > 0.0f ? distance / total : 0.0f;
    float moved = 0.0f;
    if (Quillo::SoundManager* sound = Sounds()) {
        sound->PlaySound(sound->tick);
    }
    while (std::abs(moved) < total) {
        const float left = total - std::abs(moved);
        // Limits the last step to what is left, so a long frame cannot carry the copy past the
        // centre.
        const float step = std::clamp(sign * speed * engine::Time::DeltaTime(), -left, left);
        MoveAndScaleAll(Vector3(step, 0.0f, 0.0f));
        moved += step;
        co_await engine::WaitForNextFrame{};
    }
    // Marks the glide as finished, so GlideToCurrent does not stop a routine that has already
    // ended.
    glideRoutine_ = 0;
    // A new copy needs its own spin, and a drag that came back to the same copy has stopped the
    // old one. No reset is wanted here, as the copy is about to spin.
    if (currentCharacter != lastCurrentCharacter.Get() || !isCurrentCharacterRotating) {
        StopSpin(false);
        StartSpin();
    }
}
