/*
 * Turns taps into jumps, tracks the ground and reports deaths. Both tap handlers only record the
 * tap in RunTaps; FixedUpdate collects it at its tick, jumps if the previous step found ground,
 * and then sweeps again for the next step. Tilt, the kill floor and PlayerTrigger's event all lead
 * to Die, which raises PlayerDied. ReplacePlayerMesh swaps the visible model, at Start and when a
 * character is chosen, and leaves the player object itself in place.
 */
#include "game/player/PlayerController.h"

#include "game/characters/CharacterManager.h"
#include "game/characters/CharacterScroller.h"
#include "game/flow/GameManager.h"
#include "game/player/GameFloor.h"
#include "game/player/MouseDetector.h"
#include "game/player/PlayerTrigger.h"
#include "game/player/RunTaps.h"
#include "game/progress/SoundManager.h"
#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

using engine::GameObject;
using engine::Vector3;

void PlayerController::Awake() {
    engine::RegisterSceneBound(instance, this);
}

// These events are static, so each Add needs its matching Remove in OnDisable; otherwise a
// disabled player would still be called.
void PlayerController::OnEnable() {
    MouseDetector::MouseDown.Add(this, &PlayerController::OnMouseDetectorDown);
    PlayerTrigger::Die.Add(this, &PlayerController::OnPlayerTriggerDie);
    CharacterScroller::CharacterChosen.Add(this, &PlayerController::OnCharacterChosen);
}

void PlayerController::OnDisable() {
    MouseDetector::MouseDown.Remove(this, &PlayerController::OnMouseDetectorDown);
    PlayerTrigger::Die.Remove(this, &PlayerController::OnPlayerTriggerDie);
    CharacterScroller::CharacterChosen.Remove(this, &PlayerController::OnCharacterChosen);
}

void PlayerController::Start() {
    CharacterManager* characters = CharacterManager::Instance();
    if (characters == nullptr || characters->characters.empty()) {
        return;
    }
    // A stored selection outside the catalogue (say, after the catalogue shrank) wears
    // the nearest character instead of reading past the end.
    const int count = static_cast<int>(characters->characters.size());
    // With five characters, a stored 7 becomes 4 and a stored -2 becomes 0. The empty list was
    // ruled out above, so count - 1 is never negative.
    const int index = std::min(std::max(characters->CurrentCharacterIndex(), 0), count - 1);
    if (const GameObject* characterTemplate = characters->characters[index].Get()) {
        ReplacePlayerMesh(*characterTemplate);
    }
}

// Looks the component up on first use and keeps it. The result is null when the object has no
// Rigidbody, so callers check it.
engine::Rigidbody* PlayerController::Body() {
    if (!rigidbody_) {
        rigidbody_ = GetGameObject().GetComponent<engine::Rigidbody>();
    }
    return rigidbody_.Get();
}

void PlayerController::OnMouseDown() {
    RunTaps::Tap();
}

void PlayerController::OnMouseDetectorDown() {
    RunTaps::Tap();
}

void PlayerController::Jump() {
    if (!isGrounded_) {
        return;
    }
    if (GameManager::Instance() == nullptr || GameManager::Instance()->GetGameState() != GameState::Playing) {
        return;
    }
    if (engine::Rigidbody* body = Body()) {
        // Replaces the velocity instead of adding to it, so leftover falling speed cannot weaken a
        // jump.
        body->SetVelocity({0.0f, characterJumpSpeed, 0.0f});
    }
    PlayerJump.Raise();
    Quillo::SoundManager* sound = Quillo::SoundManager::Instance();
    if (sound != nullptr) {
        sound->PlaySound(sound->jump);
    }
}

void PlayerController::FixedUpdate() {
    GameManager* game = GameManager::Instance();
    if (game == nullptr || game->GetGameState() != GameState::Playing) {
        return;
    }
    // A tap takes effect here, at the start of its tick, on the ground found by the last step's sweep.
    if (RunTaps::TakeDue(game->RunTick())) {
        Jump();
    }
    engine::Transform& transform = GetTransform();
    Vector3 center(0.0f);
    if (auto* box = GetGameObject().GetComponent<engine::BoxCollider>()) {
        center = box->center;
    }
    // Takes x and z from the box centre but its own lift for y. With the defaults the sphere's
    // centre travels from 0.2 above the player's position to 0.4 below it, so its lowest point
    // reaches 0.9 below.
    const Vector3 origin = transform.Position() + Vector3(center.x, kSweepLift, center.z);
    engine::RaycastHit hit;
    engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
    isGrounded_ =
        world != nullptr && world->SphereCast(origin, sphereRayCastRadius, Vector3(0.0f, -1.0f, 0.0f), hit,
                                              onGroundThreshold, engine::kDefaultRaycastLayers);

    // Angles wrap at 360: 350 degrees is a lean of 10 and passes, while 60 or 300 ends the run.
    if (TipsOver(transform.LocalEulerAngles())) {
        Die();
    }
}

void PlayerController::OnTriggerEnter(engine::Collider& other) {
    GameFloor* floor = GameFloor::Instance();
    if (floor != nullptr && other.GetGameObject().Tag() == floor->GetGameObject().Tag()) {
        Die();
    }
}

// Each call raises PlayerDied for as long as the state is Playing; once the game has left it,
// further reports do nothing.
void PlayerController::Die() {
    if (GameManager::Instance() != nullptr && GameManager::Instance()->GetGameState() == GameState::Playing) {
        PlayerDied.Raise();
    }
}

void PlayerController::OnCharacterChosen(const GameObject& characterTemplate) {
    // The game-over screen's character panel only records the choice; the next run wears it.
    const GameManager* game = GameManager::Instance();
    if (game == nullptr || game->GetGameState() != GameState::GameOver) {
        ReplacePlayerMesh(characterTemplate);
    }
}

void PlayerController::ReplacePlayerMesh(const GameObject& characterTemplate) {
    PlayerController* player = Instance();
    if (player == nullptr) {
        return;
    }
    GameObject& playerObject = player->GetGameObject();
    engine::Runtime& runtime = playerObject.GetRuntime();
    // The old model is recognised by its Animator, so a template needs one on its root, or the
    // next swap would not remove it.
    auto* animator = playerObject.GetComponentInChildren<engine::Animator>();
    GameObject* oldMesh = animator != nullptr ? &animator->GetGameObject() : nullptr;

    const engine::Transform& from = characterTemplate.GetTransform();
    GameObject* copy = runtime.Instantiate(characterTemplate, from.Position(), from.Rotation());
    engine::Transform& to = copy->GetTransform();
    if (oldMesh != nullptr) {
        engine::Transform& old = oldMesh->GetTransform();
        const Vector3 scale = old.LocalScale();
        const Vector3 euler = old.EulerAngles();
        if (old.ChildCount() > 0 && to.ChildCount() > 0) {
            const Vector3 a = old.GetChild(old.ChildCount() - 1).Position();
            const Vector3 b = to.GetChild(to.ChildCount() - 1).Position();
            // The last child serves as the anchor. If the old one is at height 5 and the copy's at
            // 2, the copy moves up by 3.
            to.SetPosition(to.Position() + (a - b));
        }
        to.SetLocalScale(scale);
        to.SetEulerAngles(euler);
    }
    to.SetParent(&playerObject.GetTransform(), true);
    std::vector<GameObject*> stack{copy};
    while (!stack.empty()) {
        GameObject* object = stack.back();
        stack.pop_back();
        // An inactive object is skipped with everything below it, so that branch keeps its layers.
        if (!object->ActiveSelf()) {
            continue;
        }
        // ComposeCamera's mask leaves out the selection layer, so a model still on it would not be
        // drawn in the run.
        object->SetLayer(engine::Layers::kDefault);
        for (engine::Transform* child : object->GetTransform().Children()) {
            stack.push_back(&child->GetGameObject());
        }
    }
    if (oldMesh != nullptr) {
        // Removed last, since its scale, rotation and anchor were needed above.
        runtime.Destroy(oldMesh);
    }
}
