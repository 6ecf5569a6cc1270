#include "game/run/RunWorld.h"

#include <string>

#include "game/course/CoinController.h"
#include "game/course/CoinScript.h"
#include "game/course/MidPointScript.h"
#include "game/course/MovingDirection.h"
#include "game/course/SliderScript.h"
#include "game/course/SliderSpawner.h"
#include "game/flow/GameManager.h"
#include "game/player/GameFloor.h"
#include "game/player/GroundScript.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMissSliderDetector.h"
#include "game/player/PlayerTrigger.h"
#include "game/progress/CoinManager.h"
#include "game/progress/ScoreManager.h"
#include "game/tuning/RunTuning.h"
#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/PortableMath.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

using engine::BoxCollider;
using engine::GameObject;
using engine::Runtime;
using engine::Vector3;

namespace {

void Dress(const std::function<void(GameObject&)>& dress, GameObject& object) {
    if (dress) {
        dress(object);
    }
}

constexpr const char* kPlayerTag = "Player";
constexpr const char* kSliderBodyTag = "Slider";
constexpr const char* kKillTag = "KillFloor";

BoxCollider* AddBox(GameObject& object, const Vector3& size, const Vector3& center, bool isTrigger) {
    auto* box = object.AddComponent<BoxCollider>();
    box->size = size;
    box->center = center;
    box->isTrigger = isTrigger;
    return box;
}

// The miss sensor trails the slider: it reaches a player only once the slider has
// passed under them, and only above a standing player's head.
Vector3 MissSlabOffset(MovingDirection direction) {
    const float edge = tuning::kSliderWidth / 2.0f + tuning::kMissSlabThickness / 2.0f;
    const float y = tuning::kMissSlabBottom + tuning::kMissSlabHeight / 2.0f;
    return Vector3(0.0f, y, 0.0f) - TravelOf(direction) * edge;
}

Vector3 MissSlabSize(MovingDirection direction) {
    const Vector3 along = glm::abs(TravelOf(direction));
    const Vector3 across = Vector3(1.0f, 0.0f, 1.0f) - along;
    return along * tuning::kMissSlabThickness + across * tuning::kSliderWidth +
           Vector3(0.0f, tuning::kMissSlabHeight, 0.0f);
}

GameObject* MidPointTemplate(Runtime& runtime) {
    return SharedTemplate(runtime, "MidPoint", [](GameObject& root) {
        root.AddComponent<MidPointScript>();
        // A pad on the top face's centre, entered as the feet come down onto it.
        AddBox(root, tuning::kMidPointPad, Vector3(0.0f), true);
        root.SetLayer(engine::Layers::kIgnoreRaycast);
    });
}

GameObject* CoinTemplate(Runtime& runtime, const RunDress& dress) {
    return SharedTemplate(runtime, "Coin", [&dress](GameObject& root) {
        root.AddComponent<CoinScript>();
        root.AddComponent<CoinController>();
        // A body of its own keeps the coin's contacts from reaching the slider it rides on,
        // where they would count as a landing while the player is still on the way up.
        auto* body = root.AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        AddBox(root, Vector3(tuning::kCoinTrigger), {0.0f, tuning::kCoinHeight, 0.0f}, true);
        auto* mesh = root.AddComponent<engine::MeshCollider>();
        mesh->points = CoinHullPoints();
        mesh->center = {0.0f, tuning::kCoinHeight, 0.0f};
        mesh->isTrigger = true;
        mesh->SetEnabled(false);
        root.SetLayer(engine::Layers::kIgnoreRaycast);
        Dress(dress.coin, root);
    });
}

GameObject* SliderTemplate(Runtime& runtime, const std::string& name, MovingDirection direction,
                           const RunDress& dress) {
    return SharedTemplate(runtime, name, [&runtime, direction, &dress](GameObject& root) {
        // The root sits at the spawn point and carries the random scale; the moving
        // part's pivot is the top face, so a landing raises the spawn point by its height.
        GameObject* slider = GameObject::Create("Slider", &root);
        slider->GetTransform().SetLocalPosition({0.0f, tuning::kSliderHeight, 0.0f});
        slider->SetLayer(kSliderLayer);
        auto* body = slider->AddComponent<engine::Rigidbody>();
        body->mass = tuning::kSliderMass;
        body->useGravity = false;
        body->constraints =
            engine::RigidbodyConstraints::FreezePositionY | engine::RigidbodyConstraints::FreezeRotation;
        const float zone = tuning::kSliderWidth - 2.0f * tuning::kLandingZoneInset;
        AddBox(*slider, {zone, tuning::kLandingZoneHeight, zone},
               {0.0f, tuning::kLandingZoneHeight / 2.0f - tuning::kLandingZoneDepth, 0.0f}, true);
        auto* animator = slider->AddComponent<engine::Animator>();
        animator->states = {{"Idle", 0.0f, ""}, {"StandOnSlider", tuning::kLandingFlashTime, "Idle"}};
        animator->transitions = {{"StandOnSlider", "StandOnSlider"}};
        animator->defaultState = "Idle";

        GameObject* solid = GameObject::Create("Body", slider);
        solid->SetTag(kSliderBodyTag);
        solid->SetLayer(kSliderLayer);
        // A hair shorter than the block, so a moving slider never rubs the one below.
        AddBox(*solid,
               {tuning::kSliderWidth, tuning::kSliderHeight - tuning::kSliderGap, tuning::kSliderWidth},
               {0.0f, -tuning::kSliderHeight / 2.0f + tuning::kSliderGap / 2.0f, 0.0f}, false);
        Dress(dress.sliderBody, *solid);

        GameObject* miss = GameObject::Create("MissDetector", slider);
        miss->SetLayer(engine::Layers::kIgnoreRaycast);
        miss->AddComponent<PlayerMissSliderDetector>();
        AddBox(*miss, MissSlabSize(direction), MissSlabOffset(direction), true);

        auto* script = slider->AddComponent<SliderScript>();
        script->distanceFromPlayer = tuning::kSliderStartDistance;
        script->maxDistanceFromPlayer = tuning::kSliderMaxDistance;
        script->settleDelay = tuning::kSliderSettleDelay;
        script->midPointTemplate = MidPointTemplate(runtime);
        script->coinTemplate = CoinTemplate(runtime, dress);
        script->boxCollider = solid;
        Dress(dress.slider, *slider);
    });
}

void ComposePhysics() {
    if (engine::PhysicsWorld* world = engine::PhysicsWorld::Current()) {
        world->gravity = {0.0f, tuning::kGravity, 0.0f};
        world->queriesHitTriggers = false;
        // A missed slider travels on and may meet the next one, coming from the other side:
        // were they to collide, both would stall and no slider would ever reach the player.
        world->IgnoreLayerCollision(kSliderLayer, kSliderLayer);
    }
}

// The ground block the first slider of a run starts from (its top face is y = 0), and the kill floor.
void ComposeGround(Runtime& runtime, const RunDress& dress) {
    GameObject* ground = runtime.CreateObject("Ground");
    ground->AddComponent<GroundScript>();
    AddBox(*ground, {tuning::kSliderWidth, tuning::kGroundDepth, tuning::kSliderWidth},
           {0.0f, -tuning::kGroundDepth / 2.0f, 0.0f}, false);
    Dress(dress.ground, *ground);

    GameObject* floor = runtime.CreateObject("KillFloor");
    floor->SetTag(kKillTag);
    floor->GetTransform().SetPosition({0.0f, tuning::kKillFloorY, 0.0f});
    floor->AddComponent<GameFloor>();
    AddBox(*floor, {tuning::kKillFloorSize, tuning::kKillFloorThickness, tuning::kKillFloorSize},
           Vector3(0.0f), true);
}

PlayerController* ComposePlayer(Runtime& runtime) {
    GameObject* player = runtime.CreateObject("Player");
    player->SetTag(kPlayerTag);
    auto* body = player->AddComponent<engine::Rigidbody>();
    body->mass = tuning::kPlayerMass;
    AddBox(*player, {tuning::kPlayerWidth, tuning::kPlayerHeight, tuning::kPlayerWidth},
           {0.0f, tuning::kPlayerHeight / 2.0f, 0.0f}, false);
    auto* controller = player->AddComponent<PlayerController>();
    controller->characterJumpSpeed = tuning::kJumpSpeed;
    controller->sphereRayCastRadius = tuning::kGroundSweepRadius;
    controller->onGroundThreshold = tuning::kGroundSweepLength;
    GameObject* sensor = GameObject::Create("SideSensor", player);
    sensor->SetLayer(engine::Layers::kIgnoreRaycast);
    sensor->AddComponent<PlayerTrigger>();
    // Wider than the body and clear of the feet: a slider's side, never the top stood on.
    const float sensorWidth = tuning::kPlayerWidth + tuning::kSideSensorMargin;
    const float sensorHeight = tuning::kPlayerHeight - tuning::kSideSensorLift;
    AddBox(*sensor, {sensorWidth, sensorHeight, sensorWidth},
           {0.0f, tuning::kSideSensorLift + sensorHeight / 2.0f, 0.0f}, true);
    // The stand-in model until the first frame puts on the selected character.
    GameObject* model = GameObject::Create("Model", player);
    // Characters face +z; turn them towards the camera, which looks on from -x, -z.
    model->GetTransform().SetLocalEulerAngles({0.0f, tuning::kModelYaw, 0.0f});
    model->AddComponent<engine::Animator>();
    GameObject::Create("Anchor", model);
    return controller;
}

// The game flow controller and the spawner with its four slider templates.
void ComposeCourse(Runtime& runtime, PlayerController& player, const RunDress& dress) {
    auto* game = runtime.CreateObject("GameManager")->AddComponent<GameManager>();
    game->targetFrameRate = tuning::kTargetFrameRate;
    game->sliderMinBaseSpeed = tuning::kSliderMinSpeed;
    game->sliderMaxBaseSpeed = tuning::kSliderMaxSpeed;
    game->playerController = &player;

    auto* spawner = runtime.CreateObject("SliderSpawner")->AddComponent<SliderSpawner>();
    spawner->midPointSize = tuning::kMidPointSize;
    spawner->sliderTemplateL = SliderTemplate(runtime, "Slider L", MovingDirection::Left, dress);
    spawner->sliderTemplateR = SliderTemplate(runtime, "Slider R", MovingDirection::Right, dress);
    spawner->sliderTemplateB = SliderTemplate(runtime, "Slider B", MovingDirection::BackWard, dress);
    spawner->sliderTemplateF = SliderTemplate(runtime, "Slider F", MovingDirection::ForWard, dress);
}

// The keepers of the score and the coins live across scenes; the game makes them with its other
// managers, a replay's world here.
template <class T>
void EnsureKeeper(Runtime& runtime, const char* name) {
    if (T::Instance() == nullptr) {
        runtime.CreateObject(name)->AddComponent<T>();
    }
}

}  // namespace

GameObject* SharedTemplate(Runtime& runtime, const std::string& name,
                           const std::function<void(GameObject&)>& build) {
    if (GameObject* built = runtime.FindTemplate(name)) {
        return built;
    }
    return runtime.Template(name, build);
}

void DefineRunLayers() {
    engine::Layers::Define(kSliderLayer, "Slider");
}

PlayerController* ComposeRunWorld(Runtime& runtime, const RunDress& dress) {
    DefineRunLayers();
    ComposePhysics();
    EnsureKeeper<Quillo::ScoreManager>(runtime, "ScoreManager");
    EnsureKeeper<Quillo::CoinManager>(runtime, "CoinManager");
    ComposeGround(runtime, dress);
    PlayerController* player = ComposePlayer(runtime);
    ComposeCourse(runtime, *player, dress);
    return player;
}

std::vector<Vector3> CoinHullPoints() {
    std::vector<Vector3> points;
    const float r = tuning::kCoinHullRadius;
    const float half = tuning::kCoinHullThickness / 2.0f;
    for (int i = 0; i < tuning::kCoinHullPoints; ++i) {
        const float a =
            static_cast<float>(i) / static_cast<float>(tuning::kCoinHullPoints) * glm::two_pi<float>();
        const float c = engine::PortableCos(a);
        const float s = engine::PortableSin(a);
        points.push_back({r * c, r * s, half});
        points.push_back({r * c, r * s, -half});
    }
    return points;
}
