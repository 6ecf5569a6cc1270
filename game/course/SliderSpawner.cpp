#include "game/course/SliderSpawner.h"

#include "game/course/SliderScript.h"
#include "game/flow/GameManager.h"
#include "game/player/GroundScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"

void SliderSpawner::Start() {
    SliderScript::PlayerStandOnTopOfSlider.Add(this, &SliderSpawner::OnSliderOutcome);
    SliderScript::PlayerMissSlider.Add(this, &SliderSpawner::OnSliderOutcome);
    GameManager::GameStateChanged.Add(this, &SliderSpawner::GameManager_GameStateChanged);
    subscribed_ = true;
}

void SliderSpawner::OnDestroy() {
    if (!subscribed_) {
        return;
    }
    SliderScript::PlayerStandOnTopOfSlider.Remove(this, &SliderSpawner::OnSliderOutcome);
    SliderScript::PlayerMissSlider.Remove(this, &SliderSpawner::OnSliderOutcome);
    GameManager::GameStateChanged.Remove(this, &SliderSpawner::GameManager_GameStateChanged);
}

void SliderSpawner::GameManager_GameStateChanged(GameState newState, GameState) {
    if (newState != GameState::Playing) {
        return;
    }
    if (GroundScript* ground = GroundScript::Instance()) {
        spawnPosition = ground->GetTransform().Position();
    }
    Spawn();
}

void SliderSpawner::OnSliderOutcome() {
    Spawn();
}

void SliderSpawner::Spawn() {
    GameManager* game = GameManager::Instance();
    if (game == nullptr || game->GetGameState() != GameState::Playing) {
        return;
    }
    const int k = engine::Random::Range(0, 4);
    engine::GameObject* chosen = nullptr;
    MovingDirection direction = MovingDirection::Left;
    switch (k) {
        case 0:
            chosen = sliderTemplateL.Get();
            direction = MovingDirection::Left;
            break;
        case 1:
            chosen = sliderTemplateR.Get();
            direction = MovingDirection::Right;
            break;
        case 2:
            chosen = sliderTemplateB.Get();
            direction = MovingDirection::BackWard;
            break;
        default:
            chosen = sliderTemplateF.Get();
            direction = MovingDirection::ForWard;
            break;
    }
    const float width = engine::Random::Range(game->minSliderWidth, game->maxSliderWidth);
    const float height = engine::Random::Range(game->minSliderHeight, game->maxSliderHeight);
    const float length = engine::Random::Range(game->minSliderLength, game->maxSliderLength);
    if (chosen == nullptr) {
        return;
    }
    engine::GameObject* slider = GetGameObject().GetRuntime().Instantiate(
        *chosen, spawnPosition, engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f), &GetGameObject());
    slider->GetTransform().SetLocalScale({width, height, length});
    if (auto* script = slider->GetComponentInChildren<SliderScript>(true)) {
        script->movingDir = direction;
    }
}
