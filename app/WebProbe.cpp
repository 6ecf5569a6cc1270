#include "app/WebProbe.h"

#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "app/AutoPlayer.h"
#include "game/course/SliderScript.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/progress/CoinManager.h"
#include "game/progress/ScoreManager.h"
#include "game/progress/SoundManager.h"
#include "game/scene/SceneLayout.h"
#include "game/screens/UIManager.h"
#include "platform/core/FrameStats.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/ui/UiRect.h"

namespace {

// Where the canvas sits on the page, in CSS pixels.
struct CanvasBox {
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// clang-format off
EM_JS(void, ReadCanvasBox, (double* out), {
    const canvas = Module['canvas'];
    const box = canvas ? canvas.getBoundingClientRect() : { left: 0, top: 0, width: 0, height: 0 };
    HEAPF64[(out >> 3) + 0] = box.left;
    HEAPF64[(out >> 3) + 1] = box.top;
    HEAPF64[(out >> 3) + 2] = box.width;
    HEAPF64[(out >> 3) + 3] = box.height;
});
// clang-format on

struct ProbeState {
    engine::FrameStats stats;
    double frameBegan = 0.0;
    // Moments on the page's clock (milliseconds since navigation); negative until they happen.
    double firstFrameDone = -1.0;
    double firstStartScreenDone = -1.0;
    int jumps = 0;
    int landings = 0;
    bool listening = false;
};

// Static storage: the histogram is large.
ProbeState& State() {
    static ProbeState state;
    return state;
}

void CountJump() {
    ++State().jumps;
}

void CountLanding() {
    ++State().landings;
}

bool Shown(const engine::GameObject* object) {
    return object != nullptr && object->ActiveInHierarchy();
}

engine::GameObject* FindUnder(engine::GameObject* root, const char* name) {
    if (root == nullptr) {
        return nullptr;
    }
    if (root->Name() == name) {
        return root;
    }
    for (engine::Transform* child : root->GetTransform().Children()) {
        if (engine::GameObject* found = FindUnder(&child->GetGameObject(), name)) {
            return found;
        }
    }
    return nullptr;
}

UIManager* FindUIManager(const engine::Runtime& runtime) {
    for (engine::GameObject* object : runtime.SceneObjects()) {
        if (auto* manager = object->GetComponent<UIManager>()) {
            return manager;
        }
    }
    return nullptr;
}

// A widget that can be pressed now: shown and laid out.
const engine::UiRect* Pressable(const engine::GameObject* object) {
    if (!Shown(object)) {
        return nullptr;
    }
    const auto* rect = object->GetComponent<engine::UiRect>();
    return rect != nullptr && rect->LaidOutPass() != 0 ? rect : nullptr;
}

const char* StateName(GameState state) {
    switch (state) {
        case GameState::Prepare:
            return "prepare";
        case GameState::Playing:
            return "playing";
        case GameState::Paused:
            return "paused";
        case GameState::PreGameOver:
            return "pregameover";
        case GameState::GameOver:
            return "gameover";
    }
    return "unknown";
}

// The screen a player sees; panels over the main screens first.
const char* ScreenName(UIManager* ui, const GameManager* game) {
    if (ui == nullptr || game == nullptr) {
        return "loading";
    }
    if (Shown(ui->characterSelectionUI.Get())) {
        return "characters";
    }
    if (Shown(ui->rewardUI.Get())) {
        return "reward";
    }
    if (Shown(ui->settingsUI.Get())) {
        return "settings";
    }
    switch (game->GetGameState()) {
        case GameState::Prepare:
            return Pressable(ui->playBtn.Get()) != nullptr ? "start" : "loading";
        case GameState::Playing:
            return "playing";
        case GameState::GameOver:
            return Pressable(ui->restartBtn.Get()) != nullptr ? "gameover" : "ending";
        default:
            return "ending";
    }
}

void Append(std::string& out, const char* format, double value) {
    char text[64];
    if (std::isfinite(value)) {
        std::snprintf(text, sizeof(text), format, value);
    } else {
        std::snprintf(text, sizeof(text), "null");
    }
    out += text;
}

// Screen pixels of the runtime to CSS pixels of the page.
struct PageMapping {
    CanvasBox canvas;
    double scaleX = 1.0;
    double scaleY = 1.0;
};

void AppendBox(std::string& out, const char* name, const engine::GameObject* object,
               const PageMapping& page) {
    if (out.back() != '{') {
        out += ",";
    }
    out += "\"";
    out += name;
    out += "\":";
    const engine::UiRect* rect = Pressable(object);
    if (rect == nullptr) {
        out += "null";
        return;
    }
    const engine::Vector2 centre = rect->ScreenCenter();
    const engine::Rect bounds = rect->ScreenRect();
    Append(out, "{\"x\":%.1f", page.canvas.left + centre.x * page.scaleX);
    Append(out, ",\"y\":%.1f", page.canvas.top + centre.y * page.scaleY);
    Append(out, ",\"w\":%.1f", bounds.width * page.scaleX);
    Append(out, ",\"h\":%.1f}", bounds.height * page.scaleY);
}

std::string Describe() {
    const ProbeState& probe = State();
    std::string out = "{";
    Append(out, "\"firstFrameMs\":%.1f", probe.firstFrameDone < 0.0 ? NAN : probe.firstFrameDone);
    Append(out, ",\"firstStartScreenMs\":%.1f",
           probe.firstStartScreenDone < 0.0 ? NAN : probe.firstStartScreenDone);
    Append(out, ",\"frames\":%.0f", static_cast<double>(probe.stats.Frames()));
    Append(out, ",\"frameMedianMs\":%.2f", probe.stats.Median() * 1000.0);
    Append(out, ",\"frameMaxMs\":%.2f", probe.stats.Max() * 1000.0);
    Append(out, ",\"jumps\":%.0f", probe.jumps);
    Append(out, ",\"landings\":%.0f", probe.landings);

    if (!engine::Runtime::HasCurrent()) {
        return out + ",\"screen\":\"loading\"}";
    }
    engine::Runtime& runtime = engine::Runtime::Current();
    UIManager* ui = FindUIManager(runtime);
    GameManager* game = GameManager::Instance();
    out += ",\"screen\":\"";
    out += ScreenName(ui, game);
    out += "\"";
    if (game != nullptr) {
        out += ",\"state\":\"";
        out += StateName(game->GetGameState());
        out += "\"";
    }
    if (const Quillo::ScoreManager* score = Quillo::ScoreManager::Instance()) {
        Append(out, ",\"score\":%.0f", score->Score());
        Append(out, ",\"best\":%.0f", score->HighScore());
    }
    if (const Quillo::CoinManager* coins = Quillo::CoinManager::Instance()) {
        Append(out, ",\"coins\":%.0f", coins->Coins());
    }
    if (const Quillo::SoundManager* sound = Quillo::SoundManager::Instance()) {
        out += sound->IsMuted() ? ",\"sound\":false" : ",\"sound\":true";
        out += sound->IsMusicOff() ? ",\"music\":false" : ",\"music\":true";
    }
    if (const PlayerController* player = PlayerController::Instance()) {
        out += player->IsGrounded() ? ",\"grounded\":true" : ",\"grounded\":false";
    }
    // Seconds until a tap would land the approaching block's middle (the bot's own reckoning).
    float slack = 0.0f;
    const SliderScript* slider = ApproachingSlider(runtime);
    const bool timed = game != nullptr && game->GetGameState() == GameState::Playing && slider != nullptr &&
                       TapSlack(runtime, *slider, slack);
    Append(out, ",\"tapIn\":%.3f", timed ? slack : NAN);

    PageMapping page;
    ReadCanvasBox(&page.canvas.left);
    if (runtime.ScreenWidth() > 0 && runtime.ScreenHeight() > 0) {
        page.scaleX = page.canvas.width / runtime.ScreenWidth();
        page.scaleY = page.canvas.height / runtime.ScreenHeight();
    }
    Append(out, ",\"canvas\":{\"x\":%.1f", page.canvas.left);
    Append(out, ",\"y\":%.1f", page.canvas.top);
    Append(out, ",\"w\":%.1f", page.canvas.width);
    Append(out, ",\"h\":%.1f}", page.canvas.height);
    if (ui != nullptr) {
        out += ",\"widgets\":{";
        AppendBox(out, "play", ui->playBtn.Get(), page);
        AppendBox(out, "restart", ui->restartBtn.Get(), page);
        AppendBox(out, "settings", FindUnder(ui->menuButtons.Get(), screen::names::kSettingsButton), page);
        AppendBox(out, "sound", Shown(ui->soundOnBtn.Get()) ? ui->soundOnBtn.Get() : ui->soundOffBtn.Get(),
                  page);
        AppendBox(out, "close", FindUnder(ui->settingsUI.Get(), screen::names::kSettingsClose), page);
        AppendBox(out, "title", ui->title.Get(), page);
        out += "}";
    }
    return out + "}";
}

bool StartScreenDrawn() {
    if (!engine::Runtime::HasCurrent()) {
        return false;
    }
    UIManager* ui = FindUIManager(engine::Runtime::Current());
    return ui != nullptr && Pressable(ui->playBtn.Get()) != nullptr && Pressable(ui->title.Get()) != nullptr;
}

}  // namespace

namespace WebProbe {

void FrameBegin() {
    ProbeState& probe = State();
    if (!probe.listening) {
        probe.listening = true;
        PlayerController::PlayerJump.Add(&CountJump);
        SliderScript::PlayerStandOnTopOfSlider.Add(&CountLanding);
    }
    probe.frameBegan = emscripten_get_now();
}

void FrameEnd() {
    ProbeState& probe = State();
    const double now = emscripten_get_now();
    const engine::FrameTimings phases = engine::Runtime::HasCurrent()
                                            ? engine::Runtime::Current().LastFrameTimings()
                                            : engine::FrameTimings{};
    probe.stats.Add((now - probe.frameBegan) / 1000.0, phases);
    if (probe.firstFrameDone < 0.0) {
        probe.firstFrameDone = now;
    }
    if (probe.firstStartScreenDone < 0.0 && StartScreenDrawn()) {
        probe.firstStartScreenDone = now;
    }
}

}  // namespace WebProbe

/// The game's state as one JSON object, for the browser test (`Module.ccall('blockhop_probe', 'string')`).
extern "C" EMSCRIPTEN_KEEPALIVE const char* blockhop_probe() {
    static std::string answer;
    answer = Describe();
    return answer.c_str();
}
