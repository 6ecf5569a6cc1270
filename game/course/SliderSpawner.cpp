/*
 * Creates a slider when a run begins and another after each reported landing or miss. Entering
 * Playing resets the spawn point to the ground; later landings change its height from within
 * SliderScript. Spawn runs synchronously inside the event that asked for it, so the spawn point
 * must be up to date before that event is raised.
 */
#include "game/course/SliderSpawner.h"

#include <array>
#include <utility>

#include "game/course/SliderScript.h"
#include "game/flow/GameManager.h"
#include "game/player/GroundScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"

// Subscribed from creation on, so a restarted run that enters Playing in the game flow's first
// frame already finds the spawner listening.
void SliderSpawner::OnEnable() {
    SliderScript::PlayerStandOnTopOfSlider.Add(this, &SliderSpawner::OnSliderOutcome);
    SliderScript::PlayerMissSlider.Add(this, &SliderSpawner::OnSliderOutcome);
    GameManager::GameStateChanged.Add(this, &SliderSpawner::GameManager_GameStateChanged);
}

void SliderSpawner::OnDisable() {
    SliderScript::PlayerStandOnTopOfSlider.Remove(this, &SliderSpawner::OnSliderOutcome);
    SliderScript::PlayerMissSlider.Remove(this, &SliderSpawner::OnSliderOutcome);
    GameManager::GameStateChanged.Remove(this, &SliderSpawner::GameManager_GameStateChanged);
}

void SliderSpawner::GameManager_GameStateChanged(GameState newState, GameState) {
    if (newState != GameState::Playing) {
        return;
    }
    // Without a ground object the previous spawn position stays in use.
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
    // Sliders can still report after the run has ended; this test keeps them from bringing new
    // ones.
    if (game == nullptr || game->GetGameState() != GameState::Playing) {
        return;
    }
    // k picks the template and, with it, the direction: 2 is BackWard and 3 ForWard.
    using Template = engine::Ref<engine::GameObject> SliderSpawner::*;
    static constexpr std::array<std::pair<Template, MovingDirection>, 4> kChoices{{
        {&SliderSpawner::sliderTemplateL, MovingDirection::Left},
        {&SliderSpawner::sliderTemplateR, MovingDirection::Right},
        {&SliderSpawner::sliderTemplateB, MovingDirection::BackWard},
        {&SliderSpawner::sliderTemplateF, MovingDirection::ForWard},
    }};
    // The index must stay within 0 to 3, the bounds of the table. A draw of 2, for example, pairs
    // sliderTemplateB with BackWard.
    const auto& [slot, direction] = kChoices[static_cast<std::size_t>(engine::Random::Range(0, 4))];
    engine::GameObject* chosen = (this->*slot).Get();
    const float width = engine::Random::Range(game->minSliderWidth, game->maxSliderWidth);
    const float height = engine::Random::Range(game->minSliderHeight, game->maxSliderHeight);
    const float length = engine::Random::Range(game->minSliderLength, game->maxSliderLength);
    // The test follows the size draws, so a spawn uses the same number of random values whether or
    // not its template is set.
    if (chosen == nullptr) {
        return;
    }
    engine::GameObject* slider = GetGameObject().GetRuntime().Instantiate(
        *chosen, spawnPosition, engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f), &GetGameObject());
    slider->GetTransform().SetLocalScale({width, height, length});
    // The direction can only be written once the copy exists. SliderScript reads it in Start to
    // offset itself, so it has to be set before that runs.
    if (auto* script = slider->GetComponentInChildren<SliderScript>(true)) {
        script->movingDir = direction;
    }
}
