#include "game/course/SliderScript.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/course/SliderSpawner.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMissSliderDetector.h"
#include "game/progress/ScoreManager.h"
#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

using engine::Vector3;

namespace {
bool IsPlaying() {
    return GameManager::Instance() != nullptr &&
           GameManager::Instance()->GetGameState() == GameState::Playing;
}
}  // namespace

void SliderScript::Awake() {
    if (boxCollider) {
        sliderTag = boxCollider->Tag();
    }
}

void SliderScript::OnEnable() {
    PlayerMissSliderDetector::PlayerMissSlider.Add(this, &SliderScript::OnPlayerMissSlider);
}

void SliderScript::OnDisable() {
    PlayerMissSliderDetector::PlayerMissSlider.Remove(this, &SliderScript::OnPlayerMissSlider);
}

// The detector's event reaches all subscribed sliders, so each compares the pointer and only the
// missed one marks itself. The end-of-frame routine reads the flag later.
void SliderScript::OnPlayerMissSlider(SliderScript* slider) {
    if (slider == this) {
        playerMissSlider = true;
    }
}

void SliderScript::Start() {
    GameManager* game = GameManager::Instance();
    currentSliderSpeed = engine::Random::Range(game->sliderMinBaseSpeed, game->sliderMaxBaseSpeed);
    if (IsPlaying()) {
        moving = true;
    }
    sliderRigidbody = GetGameObject().GetComponent<engine::Rigidbody>();
    // The shift must come before the children are created, because they are placed at the object's
    // current position.
    SetPosition();
    InstantBasicChildrent();
    StartMoving();
}

void SliderScript::SetPosition() {
    // Stepping back against the direction makes the path lead through the spawn point: with a
    // travel of (1, 0, 0), a distance of 5 and a spawn at x = 0, the slider starts at x = -5 and
    // then crosses 0.
    GetTransform().SetPosition(GetTransform().Position() - TravelOf(movingDir) * distanceFromPlayer);
}

void SliderScript::InstantBasicChildrent() {
    engine::Runtime& runtime = GetGameObject().GetRuntime();
    const Vector3 position = GetTransform().Position();
    const engine::Quaternion identity(1.0f, 0.0f, 0.0f, 0.0f);
    if (midPointTemplate) {
        runtime.Instantiate(*midPointTemplate, position, identity, &GetGameObject());
    }
    const float r = engine::Random::Range(0.0f, 1.0f);
    // With a frequency of 0.1, a draw of 0.07 brings a coin and a draw of 0.4 does not.
    if (r < GameManager::Instance()->coinFrequency && coinTemplate) {
        engine::GameObject* coin = runtime.Instantiate(*coinTemplate, position, identity);
        coin->GetTransform().SetParent(&GetTransform(), true);
    }
}

Vector3 SliderScript::DirectionVelocity() const {
    return TravelOf(movingDir) * currentSliderSpeed;
}

void SliderScript::StartMoving() {
    GameManager* game = GameManager::Instance();
    const int score =
        Quillo::ScoreManager::Instance() != nullptr ? Quillo::ScoreManager::Instance()->Score() : 0;
    const int step = game->scoreToIncreaseSpeed;
    // Only a score that is an exact multiple of step raises the speed. With a step of 5 and an
    // increase of 0.5, score 10 adds 2 * 0.5 = 1.0 to the random base, while score 11 adds
    // nothing. The zero test has to precede the modulo.
    if (score >= 1 && step != 0 && score % step == 0) {
        currentSliderSpeed += static_cast<float>(score / step) * game->speedIncreaseAmount;
    }
    if (sliderRigidbody) {
        sliderRigidbody->SetVelocity(DirectionVelocity());
    }
}

void SliderScript::FixedUpdate() {
    if (settleAtStep_ != 0 && engine::Time::FixedStepCount() >= settleAtStep_) {
        Settle();
        return;
    }
    if (sliderRigidbody) {
        if (moving) {
            sliderRigidbody->SetVelocity(DirectionVelocity());
        } else if (glm::length(sliderRigidbody->Velocity()) != 0.0f) {
            sliderRigidbody->SetVelocity(Vector3(0.0f));
        }
    }
    CheckIfSliderIsTooFarAwayFromPlayer();
}

void SliderScript::CheckIfSliderIsTooFarAwayFromPlayer() {
    if (!moving) {
        return;
    }
    PlayerController* player = PlayerController::Instance();
    if (player == nullptr) {
        return;
    }
    const float d = glm::distance(GetTransform().Position(), player->GetTransform().Position());
    if (d > maxDistanceFromPlayer && IsPlaying()) {
        // A slider that went by without meeting the player (one standing off its line) counts as
        // missed, or no slider would ever come again and the run could not go on.
        if (!call4Spawn) {
            call4Spawn = true;
            PlayerMissSlider.Raise();
        }
        // The whole slider as the spawner made it: the scaled root above this object goes too.
        engine::GameObject* whole = &GetGameObject();
        engine::Transform* root = GetTransform().Parent();
        SliderSpawner* spawner = SliderSpawner::Instance();
        if (root != nullptr && spawner != nullptr && root->Parent() == &spawner->GetTransform()) {
            whole = &root->GetGameObject();
        }
        // Out of the world at once, not at the frame's end: the steps left in this frame must not see it.
        whole->SetActive(false);
        GetGameObject().GetRuntime().Destroy(whole);
    }
}

void SliderScript::OnTriggerEnter(engine::Collider& other) {
    PlayerController* player = PlayerController::Instance();
    if (player != nullptr && other.GetGameObject().Tag() == player->GetGameObject().Tag()) {
        StartRoutine(WaitToCheckPlayerStandOnMidPoint());
    }
}

engine::Routine SliderScript::WaitToCheckPlayerStandOnMidPoint() {
    co_await engine::WaitForFixedStep{};
    if (call4Spawn) {
        co_return;
    }
    if (playerMissSlider) {
        PlayerMissSlider.Raise();
    } else {
        if (SliderSpawner* spawner = SliderSpawner::Instance()) {
            spawner->spawnPosition.y = GetTransform().Position().y;
        }
        PlayerStandOnTopOfSlider.Raise();
        moving = false;
        if (sliderRigidbody) {
            sliderRigidbody->SetKinematic(true);
        }
        if (auto* animator = GetGameObject().GetComponentInChildren<engine::Animator>()) {
            animator->SetTrigger("StandOnSlider");
        }
        // Counted in steps, so the block turns to scenery at the same step whatever the frame rate.
        const float stepLength = engine::Time::FixedDeltaTime();
        const auto steps = static_cast<std::uint64_t>(std::lround(settleDelay / stepLength));
        settleAtStep_ = engine::Time::FixedStepCount() + std::max<std::uint64_t>(steps, 1);
    }
    call4Spawn = true;
}

// A landed slider is scenery: its block stays a static collider to stand on and to sweep against,
// and everything that cost something per step goes (body, trigger volume, animator, this script's
// physics step), so the height of the stack costs nothing.
void SliderScript::Settle() {
    // Gone within this step (not at the frame's end), so every frame rate settles at the same step.
    engine::Runtime& runtime = GetGameObject().GetRuntime();
    std::vector<engine::Component*> gone;
    for (const auto& component : GetGameObject().Components()) {
        if (dynamic_cast<engine::Rigidbody*>(component.get()) != nullptr ||
            dynamic_cast<engine::Collider*>(component.get()) != nullptr ||
            dynamic_cast<engine::Animator*>(component.get()) != nullptr) {
            gone.push_back(component.get());
        }
    }
    for (engine::Component* component : gone) {
        runtime.DestroyImmediate(component);
    }
    settleAtStep_ = 0;
    if (boxCollider) {
        boxCollider->MarkStatic();
    }
    SetEnabled(false);
}
