/*
 * Builds the "Game" scene from loaded assets. RegisterGameScene defines the layers and hands the
 * runtime a composer, which creates the managers and services, the run world with its player, the
 * recorder and pause, a marker for a pending challenge, and the camera with its screens. The world
 * has to come before the view, because the camera is given the player that the world returns.
 * Sounds may arrive late: composing copies whatever clips the assets hold by then, and
 * AttachSceneSounds copies them again into the live SoundManager.
 */
#include "game/scene/GameScene.h"

#include "game/characters/Character.h"
#include "game/characters/CharacterManager.h"
#include "game/flow/RunPause.h"
#include "game/frontend/SceneScreens.h"
#include "game/look/BonusBurst.h"
#include "game/look/ChallengeMarker.h"
#include "game/look/SceneVisuals.h"
#include "game/player/CharacterAnimationController.h"
#include "game/player/MouseDetector.h"
#include "game/player/PlayerController.h"
#include "game/progress/CoinManager.h"
#include "game/progress/ScoreManager.h"
#include "game/progress/SoundManager.h"
#include "game/replay/RunRecorder.h"
#include "game/run/RunWorld.h"
#include "game/runs/Challenge.h"
#include "game/scene/SceneServices.h"
#include "game/tuning/SceneTuning.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Runtime.h"

using engine::GameObject;
using engine::Runtime;

namespace {

// Names the template after the model; the catalogue refuses a repeated name, so no two of its
// models ask for the same one. The builder captures `model` and `index` by reference, so it may
// run only during this call. `index` counts the characters that loaded: if the second of three
// fails, the third gets 1.
GameObject* CharacterTemplate(Runtime& runtime, const CharacterModel& model, int index) {
    return SharedTemplate(runtime, "Character " + model.name, [&model, index](GameObject& root) {
        auto* character = root.AddComponent<Character>();
        character->characterName = model.name;
        character->price = model.price;
        character->isFree = model.isFree;
        character->characterSequenceNumber = index;
        auto* animator = root.AddComponent<engine::Animator>();
        // SquashStretch compares the state with "Jump" by name, so renaming it here would end the
        // stretch without an error.
        animator->states = {{"Idle", 0.0f, ""}, {"Jump", tuning::kJumpAnimationTime, "Idle"}};
        animator->transitions = {{"Jump", "Jump"}};
        animator->defaultState = "Idle";
        root.AddComponent<CharacterAnimationController>();
        // Has to be a direct child of the root: SquashStretch, which DressCharacter adds, looks
        // for the Animator on its parent only.
        GameObject* mesh = GameObject::Create("Mesh", &root);
        DressCharacter(*mesh, model.mesh);
        // The last child is the alignment anchor: the feet, at the model's origin.
        GameObject::Create("Anchor", &root);
    });
}

template <class T>
T* AddManager(Runtime& runtime, const char* name) {
    return runtime.CreateObject(name)->AddComponent<T>();
}

void GiveSounds(Quillo::SoundManager& sound, const GameSceneAssets& assets) {
// Expands once per name in BLOCKHOP_GAME_SOUNDS, so a listed sound needs a member of that name in
// both the manager and the clips.
#define BLOCKHOP_GIVE_SOUND(name) sound.name.clip = assets.sounds.name;
    BLOCKHOP_GAME_SOUNDS(BLOCKHOP_GIVE_SOUND)
#undef BLOCKHOP_GIVE_SOUND
}

// Persistent managers: each on its own object, so a duplicate removes only itself.
void ComposeManagers(Runtime& runtime, const GameSceneAssets& assets) {
    AddManager<Quillo::ScoreManager>(runtime, "ScoreManager");
    AddManager<Quillo::CoinManager>(runtime, "CoinManager");
    auto* sound = AddManager<Quillo::SoundManager>(runtime, "SoundManager");
    sound->GetGameObject().AddComponent<engine::AudioSource>();
    GiveSounds(*sound, assets);
    auto* characters = AddManager<CharacterManager>(runtime, "CharacterManager");
    for (std::size_t i = 0; i < assets.characters.size(); ++i) {
        characters->characters.emplace_back(
            CharacterTemplate(runtime, assets.characters[i], static_cast<int>(i)));
    }
    ComposeServices(runtime);
}

// The camera, and the tap catcher it carries (it hears the presses no widget took).
void ComposeView(Runtime& runtime, PlayerController& player) {
    GameObject* camera = ComposeCamera(runtime, player);
    GameObject::Create("TapCatcher", camera)->AddComponent<MouseDetector>();
    ComposeScreens(runtime);
}

RunDress SceneDress() {
    RunDress dress;
    // Goes on the slider itself, where it reads the Animator; it searches the children for the
    // renderer to paint.
    dress.slider = [](GameObject& slider) { slider.AddComponent<SliderPaint>(); };
    dress.sliderBody = DressSliderBody;
    dress.coin = DressCoin;
    dress.ground = DressGround;
    return dress;
}

// One step per part of the scene; a new part is one more step.
void ComposeGameScene(Runtime& runtime, const GameSceneAssets& assets) {
    ComposeManagers(runtime, assets);
    PlayerController* player = ComposeRunWorld(runtime, SceneDress());
    auto* recorder = runtime.CreateObject("RunRecorder")->AddComponent<RunRecorder>();
    // Asks for the manager at each call rather than keeping a pointer; without one the answer is
    // character 0.
    recorder->characterOf = [] {
        const CharacterManager* characters = CharacterManager::Instance();
        return characters != nullptr ? characters->CurrentCharacterIndex() : 0;
    };
    runtime.CreateObject("RunPause")->AddComponent<RunPause>()->countdownSeconds = tuning::kResumeCountdown;
    // A friend's challenge waiting for its run marks where their run ended.
    if (const auto& challenge = Challenge::Pending(); challenge && challenge->height > 0.0f) {
        ComposeChallengeMarker(runtime, challenge->height);
    }
    ComposeView(runtime, *player);
    runtime.CreateObject("BonusBurst")->AddComponent<BonusBurst>();
}

}  // namespace

void AttachSceneSounds(const GameSceneAssets& assets) {
    if (Quillo::SoundManager* sound = Quillo::SoundManager::Instance()) {
        GiveSounds(*sound, assets);
    }
}

void RegisterGameScene(Runtime& runtime, std::shared_ptr<const GameSceneAssets> assets) {
    engine::Layers::Define(kCharacterSelectionLayer, "CharacterSelectionUI");
    DefineRunLayers();
    StyleServiceViews();
    // The composer's own shared pointer keeps the assets alive after the caller lets go. It is
    // dereferenced unchecked, so `assets` must not be null.
    runtime.RegisterScene(kGameSceneName, [assets](Runtime& rt) { ComposeGameScene(rt, *assets); });
}
