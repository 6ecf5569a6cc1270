#include "tests/support/ScreensFixture.h"

#include <functional>

#include "game/characters/CharacterScroller.h"
#include "game/screens/RewardUIController.h"
#include "game/screens/UIManager.h"
#include "game/services/AdDisplayer.h"
#include "game/sharing/ScreenshotSharer.h"
#include "game/sharing/ShareUIController.h"
#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/StaticState.h"
#include "platform/store/Settings.h"
#include "platform/system/System.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiBlocker.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector2;

namespace {

UIManager* FindScreens(engine::Runtime& runtime) {
    for (GameObject* object : runtime.SceneObjects()) {
        if (auto* screens = object->GetComponent<UIManager>()) {
            return screens;
        }
    }
    return nullptr;
}

GameObject* Box(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 size,
                Vector2 position = Vector2(0.0f)) {
    GameObject* object = GameObject::Create(name, parent);
    object->AddComponent<engine::UiRect>()->Place(anchor, position, size);
    return object;
}

engine::UiLabel* Label(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 size) {
    return Box(name, parent, anchor, size)->AddComponent<engine::UiLabel>();
}

GameObject* Button(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 size,
                   std::function<void()> onClick) {
    GameObject* object = Box(name, parent, anchor, size);
    object->AddComponent<engine::UiImage>();
    auto* button = object->AddComponent<engine::UiButton>();
    if (onClick) {
        button->AddListener(std::move(onClick));
    }
    return object;
}

engine::Animator* TriggeredAnimator(GameObject& object, std::initializer_list<const char*> triggers) {
    auto* animator = object.AddComponent<engine::Animator>();
    animator->states.push_back({"Idle", 0.0f, ""});
    animator->defaultState = "Idle";
    for (const char* trigger : triggers) {
        animator->states.push_back({trigger, 0.4f, "Idle"});
        animator->transitions[trigger] = trigger;
    }
    return animator;
}

template <class T>
void EnsurePersistent(engine::Runtime& runtime, const std::string& name) {
    if (T::Instance() == nullptr) {
        runtime.CreateObject(name)->AddComponent<T>();
    }
}

// Every widget the main screen controller, the popup and the carousel name, bound as a scene would.
void BuildFrontEnd(engine::Runtime& runtime) {
    runtime.BeginBatch();
    GameObject* managerObject = runtime.CreateObject("UI Manager");
    auto* screens = managerObject->AddComponent<UIManager>();
    Ref<UIManager> ref(screens);
    const auto call = [ref](void (UIManager::*operation)()) {
        return [ref, operation] {
            if (ref) {
                (ref.Get()->*operation)();
            }
        };
    };

    GameObject* main = runtime.CreateObject("Main Canvas");
    main->AddComponent<engine::Canvas>();
    main->AddComponent<engine::UiRect>();
    screens->mainCanvas = main;
    screens->header = Box("Header", main, {0.5f, 0.0f}, {1080.0f, 200.0f}, {0.0f, 100.0f});
    screens->title = Box("Title", main, {0.5f, 0.25f}, {900.0f, 200.0f});
    screens->score = Label("Score", main, {0.5f, 0.15f}, {600.0f, 200.0f});
    auto* scoreAnimator = screens->score->GetGameObject().AddComponent<engine::Animator>();
    scoreAnimator->states = {{"Idle", 0.0f, ""}, {"NewScore", 0.5f, "Idle"}};
    scoreAnimator->defaultState = "Idle";
    screens->bestScore = Label("Best", screens->header.Get(), {0.2f, 0.5f}, {300.0f, 100.0f});
    screens->coinText = Label("Coins", screens->header.Get(), {0.8f, 0.5f}, {300.0f, 100.0f});
    screens->newBestScore = Box("New best", main, {0.5f, 0.2f}, {400.0f, 80.0f});
    screens->playBtn = Button("Play", main, {0.5f, 0.6f}, {400.0f, 200.0f}, call(&UIManager::StartGame));
    screens->restartBtn =
        Button("Restart", main, {0.5f, 0.6f}, {400.0f, 200.0f}, call(&UIManager::RestartGame));
    screens->watchRewardedAdBtn =
        Button("Watch ad", main, {0.5f, 0.5f}, {600.0f, 120.0f}, call(&UIManager::WatchRewardedAd));
    TriggeredAnimator(*screens->watchRewardedAdBtn, {"activate"});
    screens->dailyRewardBtn =
        Button("Daily reward", main, {0.5f, 0.72f}, {600.0f, 120.0f}, call(&UIManager::GrabDailyReward));
    TriggeredAnimator(*screens->dailyRewardBtn, {"activate", "deactivate"});
    screens->dailyRewardBtnText =
        Label("Daily reward caption", screens->dailyRewardBtn.Get(), {0.5f, 0.5f}, {580.0f, 100.0f});

    GameObject* menu = Box("Menu", main, {0.5f, 0.85f}, {1050.0f, 150.0f});
    screens->menuButtons = menu;
    const struct {
        const char* name;
        void (UIManager::*operation)();
    } entries[] = {
        {"SettingsButton", &UIManager::ShowSettingsUI},
        {"CharactersButton", &UIManager::ShowCharacterSelectionScene},
        {"LeaderboardButton", &UIManager::ShowLeaderboardUI},
        {"AchievementsButton", &UIManager::ShowAchievementsUI},
        {"RateButton", &UIManager::RateApp},
        {"TwitterButton", &UIManager::OpenTwitterPage},
        {"FacebookButton", &UIManager::OpenFacebookPage},
    };
    float x = 1.0f / 14.0f;
    for (const auto& entry : entries) {
        GameObject* button = Button(entry.name, menu, {x, 0.5f}, {130.0f, 130.0f}, call(entry.operation));
        button->GetComponent<engine::UiButton>()->AddListener(call(&UIManager::ButtonClickSound));
        if (entry.operation == &UIManager::ShowLeaderboardUI) {
            screens->leaderboardBtn = button;
        }
        x += 1.0f / 7.0f;
    }

    GameObject* share = Box("Share", main, {0.5f, 0.35f}, {800.0f, 400.0f});
    screens->shareUI = share;
    screens->shareUIController = share->AddComponent<ShareUIController>();

    GameObject* settings = Box("Settings panel", main, {0.5f, 0.5f}, {800.0f, 800.0f});
    settings->AddComponent<engine::UiImage>();
    screens->settingsUI = settings;
    screens->soundOnBtn =
        Button("Sound on", settings, {0.3f, 0.3f}, {200.0f, 200.0f}, call(&UIManager::ToggleSound));
    screens->soundOffBtn =
        Button("Sound off", settings, {0.3f, 0.3f}, {200.0f, 200.0f}, call(&UIManager::ToggleSound));
    screens->musicOnBtn =
        Button("Music on", settings, {0.7f, 0.3f}, {200.0f, 200.0f}, call(&UIManager::ToggleMusic));
    screens->musicOffBtn =
        Button("Music off", settings, {0.7f, 0.3f}, {200.0f, 200.0f}, call(&UIManager::ToggleMusic));
    Button("Close settings", settings, {0.5f, 0.8f}, {300.0f, 120.0f}, call(&UIManager::HideSettingsUI));

    GameObject* popupObject = Box("Reward popup", main, {0.5f, 0.5f}, {1080.0f, 1920.0f});
    popupObject->SetActive(false);
    screens->rewardUI = popupObject;
    auto* popup = popupObject->AddComponent<Quillo::RewardUIController>();
    GameObject* blocker = Box("Modal blocker", popupObject, {0.5f, 0.5f}, {1080.0f, 1920.0f});
    blocker->AddComponent<engine::UiBlocker>();
    blocker->SetActive(false);
    popup->modalBlocker = blocker;
    popup->animatedGiftBox = Box("Gift box", popupObject, {0.5f, 0.4f}, {300.0f, 300.0f});
    popup->sunburst = Box("Sunburst", popupObject, {0.5f, 0.4f}, {800.0f, 800.0f});
    popup->reward = Box("Reward", popupObject, {0.5f, 0.4f}, {400.0f, 200.0f});
    TriggeredAnimator(*popup->reward, {"Reward"});
    popup->rewardText = Label("Reward amount", popup->reward.Get(), {0.5f, 0.5f}, {400.0f, 200.0f});
    popup->congratsText = Box("Congratulations", popupObject, {0.5f, 0.2f}, {800.0f, 150.0f});
    Button("Close reward", popupObject, {0.5f, 0.8f}, {300.0f, 120.0f}, call(&UIManager::HideRewardUI));

    GameObject* panel = runtime.CreateObject("Character selection");
    auto* panelCanvas = panel->AddComponent<engine::Canvas>();
    panelCanvas->sortOrder = 1;
    panel->AddComponent<engine::UiRect>();
    screens->characterSelectionUI = panel;
    GameObject* carousel = GameObject::Create("Carousel", panel);
    auto* scroller = carousel->AddComponent<CharacterScroller>();
    Ref<CharacterScroller> scrollerRef(scroller);
    scroller->totalCoins = Label("Balance", panel, {0.5f, 0.1f}, {400.0f, 100.0f});
    scroller->priceText = Label("Price", panel, {0.5f, 0.7f}, {300.0f, 100.0f});
    scroller->priceImg = Box("Price coin", panel, {0.7f, 0.7f}, {80.0f, 80.0f});
    scroller->selectButon = Button("Select", panel, {0.5f, 0.8f}, {400.0f, 150.0f}, [scrollerRef] {
        if (scrollerRef) {
            scrollerRef->SelectCharacter();
        }
    });
    scroller->unlockButton = Button("Unlock", panel, {0.5f, 0.8f}, {400.0f, 150.0f}, [scrollerRef] {
        if (scrollerRef) {
            scrollerRef->UnlockCharacter();
        }
    });
    scroller->lockButton = Button("Locked", panel, {0.5f, 0.8f}, {400.0f, 150.0f}, nullptr);
    Button("Close characters", panel, {0.1f, 0.05f}, {150.0f, 150.0f},
           call(&UIManager::CloseCharacterSelectionScene));
    runtime.EndBatch();
}

// Builds the front end again in a reloaded scene that has none of its own.
class FrontEndKeeper : public engine::ComponentOf<FrontEndKeeper> {
public:
    void Update() override {
        if (FindScreens(GetGameObject().GetRuntime()) == nullptr) {
            BuildFrontEnd(GetGameObject().GetRuntime());
        }
    }
};

}  // namespace

ScreensFixture::ScreensFixture() {
    Assets();  // loads the fonts too
}

ScreensFixture::~ScreensFixture() {
    runtime->DestroyAllObjects();
}

void ScreensFixture::LoadScreens(const std::function<void()>& beforeFirstFrame) {
    runtime->LoadSceneNow(kGameSceneName);
    EnsurePersistent<Quillo::AdDisplayer>(*runtime, "AdDisplayer");
    EnsurePersistent<Quillo::ScreenshotSharer>(*runtime, "ScreenshotSharer");
    if (FindScreens(*runtime) == nullptr) {
        BuildFrontEnd(*runtime);
        GameObject* keeper = runtime->CreateObject("Front end keeper");
        keeper->AddComponent<FrontEndKeeper>();
        runtime->DontDestroyOnLoad(keeper);
    }
    if (beforeFirstFrame) {
        beforeFirstFrame();
    }
    driver->RunFrame();
}

void ScreensFixture::StartAfresh() {
    runtime->DestroyAllObjects();
    engine::StaticState::ResetAll();
    engine::Settings::Use(store.get());
    engine::System::SetClock(&clock);
    // The layer names and execution orders the scene registers went with the static state.
    RegisterGameScene(*runtime, Assets());
}

UIManager& ScreensFixture::Screens() {
    UIManager* screens = FindScreens(*runtime);
    EXPECT_NE(screens, nullptr);
    return *screens;
}

Quillo::RewardUIController& ScreensFixture::Popup() {
    return *Screens().rewardUI->GetComponent<Quillo::RewardUIController>();
}

CharacterScroller* ScreensFixture::Scroller() {
    return CharacterScroller::Instance();
}

void ScreensFixture::Pointer(engine::InputEvent::Type type, Vector2 at) {
    runtime->QueueInput({type, at.x, at.y});
    driver->RunFrame();
}

void ScreensFixture::Press(GameObject& widget) {
    auto* rect = widget.GetComponent<engine::UiRect>();
    ASSERT_NE(rect, nullptr) << widget.Name();
    ASSERT_TRUE(widget.ActiveInHierarchy()) << widget.Name() << " is hidden";
    ui->Layout();
    const Vector2 at = rect->ScreenCenter();
    Pointer(engine::InputEvent::Type::PointerDown, at);
    Pointer(engine::InputEvent::Type::PointerUp, at);
}

GameObject* ScreensFixture::FindUnder(GameObject& root, const std::string& name) {
    if (root.Name() == name) {
        return &root;
    }
    for (engine::Transform* child : root.GetTransform().Children()) {
        if (GameObject* found = FindUnder(child->GetGameObject(), name)) {
            return found;
        }
    }
    return nullptr;
}

bool ScreensFixture::Shown(const Ref<GameObject>& widget) {
    return widget && widget->ActiveInHierarchy();
}
