#include "app/WebProbe.h"

#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/AutoPlayer.h"
#include "game/characters/CharacterScroller.h"
#include "game/course/SliderScript.h"
#include "game/flow/GameManager.h"
#include "game/flow/RunPause.h"
#include "game/frontend/SceneLayout.h"
#include "game/player/PlayerController.h"
#include "game/progress/CoinManager.h"
#include "game/progress/ScoreManager.h"
#include "game/progress/SoundManager.h"
#include "game/runs/Challenge.h"
#include "game/runs/RunKeeper.h"
#include "game/screens/UIManager.h"
#include "game/sharing/ShareUIController.h"
#include "platform/core/FrameStats.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTree.h"
#include "platform/core/Runtime.h"
#include "platform/online/ServerGameServices.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/services/DesktopAlerts.h"
#include "platform/services/WebShareSheet.h"
#include "platform/ui/UiLabel.h"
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
    // Every frame of the page, and the frames of the latest run (from its start to its end).
    engine::FrameStats stats;
    std::optional<engine::FrameStats> runStats;
    bool inRun = false;
    // The slowest frame's number (1 is the first).
    std::uint64_t slowestFrame = 0;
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

const char* PhaseName(const RunPause* pause) {
    switch (pause != nullptr ? pause->GetPhase() : RunPause::Phase::Running) {
        case RunPause::Phase::Running:
            return "running";
        case RunPause::Phase::Paused:
            return "paused";
        case RunPause::Phase::CountingDown:
            return "countdown";
    }
    return "unknown";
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

const char* ShareKindName(engine::WebShareSheet::Kind kind) {
    switch (kind) {
        case engine::WebShareSheet::Kind::None:
            return "none";
        case engine::WebShareSheet::Kind::Picture:
            return "picture";
        case engine::WebShareSheet::Kind::Link:
            return "link";
        case engine::WebShareSheet::Kind::File:
            return "file";
    }
    return "unknown";
}

const char* ShareOutcomeName(engine::WebShareSheet::Outcome outcome) {
    switch (outcome) {
        case engine::WebShareSheet::Outcome::Pending:
            return "pending";
        case engine::WebShareSheet::Outcome::Shared:
            return "shared";
        case engine::WebShareSheet::Outcome::Dismissed:
            return "dismissed";
        case engine::WebShareSheet::Outcome::Saved:
            return "saved";
        case engine::WebShareSheet::Outcome::Failed:
            return "failed";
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

// A JSON object written field by field; numbers that are not finite (not known yet) are null.
class JsonWriter {
public:
    JsonWriter() { text_ = "{"; }
    void Number(const char* key, double value, int decimals) {
        Key(key);
        char number[64];
        if (std::isfinite(value)) {
            std::snprintf(number, sizeof(number), "%.*f", decimals, value);
        } else {
            std::snprintf(number, sizeof(number), "null");
        }
        text_ += number;
    }
    void Bool(const char* key, bool value) {
        Key(key);
        text_ += value ? "true" : "false";
    }
    /// `value` holds no character that needs escaping.
    void String(const char* key, const char* value) {
        Key(key);
        text_ += '"';
        text_ += value;
        text_ += '"';
    }
    /// Any text, escaped.
    void Text(const char* key, const std::string& value) {
        Key(key);
        text_ += Quoted(value);
    }
    /// A list of texts, escaped.
    void Texts(const char* key, const std::vector<std::string>& values) {
        Key(key);
        text_ += '[';
        for (std::size_t i = 0; i < values.size(); ++i) {
            text_ += (i == 0 ? "" : ",") + Quoted(values[i]);
        }
        text_ += ']';
    }
    void Null(const char* key) {
        Key(key);
        text_ += "null";
    }
    void BeginObject(const char* key) {
        Key(key);
        text_ += '{';
    }
    void EndObject() { text_ += '}'; }
    std::string Finish() { return text_ + "}"; }

private:
    static std::string Quoted(const std::string& value) {
        std::string quoted = "\"";
        for (const char c : value) {
            if (c == '"' || c == '\\') {
                quoted += '\\';
                quoted += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
                quoted += escaped;
            } else {
                quoted += c;
            }
        }
        return quoted + '"';
    }

    void Key(const char* key) {
        if (text_.back() != '{') {
            text_ += ',';
        }
        text_ += '"';
        text_ += key;
        text_ += "\":";
    }

    std::string text_;
};

// Screen pixels of the runtime to CSS pixels of the page.
struct PageMapping {
    CanvasBox canvas;
    double scaleX = 1.0;
    double scaleY = 1.0;
};

void WriteBox(JsonWriter& json, const char* name, const engine::GameObject* object, const PageMapping& page) {
    const engine::UiRect* rect = Pressable(object);
    if (rect == nullptr) {
        json.Null(name);
        return;
    }
    const engine::Vector2 centre = rect->ScreenCenter();
    const engine::Rect bounds = rect->ScreenRect();
    json.BeginObject(name);
    json.Number("x", page.canvas.left + centre.x * page.scaleX, 1);
    json.Number("y", page.canvas.top + centre.y * page.scaleY, 1);
    json.Number("w", bounds.width * page.scaleX, 1);
    json.Number("h", bounds.height * page.scaleY, 1);
    json.EndObject();
}

double KnownOrNaN(double moment) {
    return moment < 0.0 ? NAN : moment;
}

std::string LabelText(engine::Runtime& runtime, const std::string& name) {
    engine::GameObject* object = runtime.Find(name);
    const engine::UiLabel* label = object != nullptr ? object->GetComponent<engine::UiLabel>() : nullptr;
    return label != nullptr && Shown(object) ? label->Text() : std::string();
}

// The leaderboard panel as shown: its subtitle and each row's name, rank and score, in order.
void WriteBoard(JsonWriter& json, engine::Runtime& runtime) {
    json.BeginObject("board");
    json.Bool("shown", Shown(runtime.Find("LeaderboardPanel")));
    json.Text("subtitle", LabelText(runtime, "LeaderboardSubtitle"));
    std::vector<std::string> rows;
    for (int i = 0; Shown(runtime.Find("LeaderboardRow" + std::to_string(i))); ++i) {
        const std::string row = "LeaderboardRow" + std::to_string(i);
        rows.push_back(LabelText(runtime, row + "Title") + "|" + LabelText(runtime, row + "Detail") + "|" +
                       LabelText(runtime, row + "Right"));
    }
    json.Texts("rows", rows);
    json.EndObject();
}

// The online services: the player signed in, and the runs still to send.
void WriteOnline(JsonWriter& json) {
    auto* online = dynamic_cast<engine::ServerGameServices*>(&engine::GameServices::Current());
    if (online == nullptr) {
        json.Null("online");
        return;
    }
    json.BeginObject("online");
    json.Bool("signedIn", online->IsInitialized());
    json.Text("player", online->PlayerId());
    json.Number("pending", static_cast<double>(online->PendingRuns()), 0);
    json.EndObject();
}

std::string Describe() {
    const ProbeState& probe = State();
    JsonWriter json;
    json.Number("firstFrameMs", KnownOrNaN(probe.firstFrameDone), 1);
    json.Number("firstStartScreenMs", KnownOrNaN(probe.firstStartScreenDone), 1);
    json.Number("frames", static_cast<double>(probe.stats.Frames()), 0);
    json.Number("frameMedianMs", probe.stats.Median() * 1000.0, 2);
    json.Number("frameMaxMs", probe.stats.Max() * 1000.0, 2);
    json.Number("slowestFrame", static_cast<double>(probe.slowestFrame), 0);
    if (probe.runStats) {
        json.Number("runFrames", static_cast<double>(probe.runStats->Frames()), 0);
        json.Number("runFrameMedianMs", probe.runStats->Median() * 1000.0, 2);
        json.Number("runFrameMaxMs", probe.runStats->Max() * 1000.0, 2);
    }
    json.Number("jumps", probe.jumps, 0);
    json.Number("landings", probe.landings, 0);
    if (!engine::Runtime::HasCurrent()) {
        json.String("screen", "loading");
        return json.Finish();
    }
    engine::Runtime& runtime = engine::Runtime::Current();
    UIManager* ui = FindUIManager(runtime);
    GameManager* game = GameManager::Instance();
    json.String("screen", ScreenName(ui, game));
    if (game != nullptr) {
        json.String("state", StateName(game->GetGameState()));
    }
    if (const Quillo::ScoreManager* score = Quillo::ScoreManager::Instance()) {
        json.Number("score", score->Score(), 0);
        json.Number("best", score->HighScore(), 0);
    }
    if (const Quillo::CoinManager* coins = Quillo::CoinManager::Instance()) {
        json.Number("coins", coins->Coins(), 0);
    }
    if (const Quillo::SoundManager* sound = Quillo::SoundManager::Instance()) {
        json.Bool("sound", !sound->IsMuted());
        json.Bool("music", !sound->IsMusicOff());
    }
    if (const PlayerController* player = PlayerController::Instance()) {
        json.Bool("grounded", player->IsGrounded());
        const engine::Vector3 at = player->GetTransform().Position();
        json.BeginObject("player");
        json.Number("x", at.x, 6);
        json.Number("y", at.y, 6);
        json.Number("z", at.z, 6);
        json.EndObject();
    }
    // A friend's challenge: the score to beat of the one waiting for its run, or of the run it plays.
    json.Number("challengePending", Challenge::Pending() ? Challenge::Pending()->score : NAN, 0);
    json.Number("challenge", Challenge::Current() ? Challenge::Current()->score : NAN, 0);
    if (const RunKeeper* keeper = RunKeeper::Instance()) {
        json.String("runKind", RunKindName(keeper->CurrentRunKind()));
    }
    if (const auto* alert = engine::DesktopAlerts::Default().Showing()) {
        std::string message = alert->message;
        for (char& c : message) {
            c = c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20 ? '\'' : c;
        }
        json.String("alert", message.c_str());
    }
    if (ui != nullptr && ui->challengeText && Shown(&ui->challengeText->GetGameObject())) {
        json.String("challengeText", ui->challengeText->Text().c_str());
    }
    // The run's clock: physics steps and game time, which stand still while the run is held.
    json.Number("ticks", static_cast<double>(runtime.FixedStepCount()), 0);
    json.Number("gameTime", runtime.GameTime(), 6);
    json.Bool("focused", runtime.IsFocused());
    if (auto* system = runtime.GetSystem<engine::RenderSystem>()) {
        json.Number("renderScale", system->GetRenderer().RenderScale(), 3);
    }
    json.String("pause", PhaseName(RunPause::Instance()));
    // The carousel's centred copy, by its place in the row (-1 without the panel).
    int centred = -1;
    for (engine::GameObject* object : runtime.SceneObjects()) {
        const auto* scroller = object->GetComponent<CharacterScroller>();
        if (scroller != nullptr && Shown(object)) {
            for (std::size_t i = 0; i < scroller->listCharacter.size(); ++i) {
                centred = scroller->listCharacter[i].Get() == scroller->currentCharacter.Get()
                              ? static_cast<int>(i)
                              : centred;
            }
        }
    }
    json.Number("character", centred, 0);
    // Seconds until a tap would bring the player down on the approaching block's middle (the bot's own
    // reckoning, which allows for the frame and a half a tap takes to lift off).
    float slack = 0.0f;
    const SliderScript* slider = ApproachingSlider(runtime);
    const bool timed = game != nullptr && game->GetGameState() == GameState::Playing && slider != nullptr &&
                       TapSlack(runtime, *slider, slack);
    json.Number("tapIn", timed ? slack : NAN, 3);
    if (slider != nullptr) {
        const engine::Vector3 at = slider->GetTransform().Position();
        json.BeginObject("block");
        json.Number("x", at.x, 6);
        json.Number("y", at.y, 6);
        json.Number("z", at.z, 6);
        json.EndObject();
    }
    // Blocks on their way that have not reported how the player met them: none for long in a run is
    // a run that can never go on.
    int coming = 0;
    for (engine::GameObject* object : runtime.SceneObjects()) {
        const auto* block = object->GetComponent<SliderScript>();
        coming += block != nullptr && block->IsMoving() && !block->HasReported() ? 1 : 0;
    }
    json.Number("blocksComing", coming, 0);

    PageMapping page;
    ReadCanvasBox(&page.canvas.left);
    if (runtime.ScreenWidth() > 0 && runtime.ScreenHeight() > 0) {
        page.scaleX = page.canvas.width / runtime.ScreenWidth();
        page.scaleY = page.canvas.height / runtime.ScreenHeight();
    }
    // The runtime's screen in its own pixels, which follows the canvas a frame after a resize.
    json.BeginObject("pixels");
    json.Number("w", runtime.ScreenWidth(), 0);
    json.Number("h", runtime.ScreenHeight(), 0);
    json.EndObject();
    json.BeginObject("canvas");
    json.Number("x", page.canvas.left, 1);
    json.Number("y", page.canvas.top, 1);
    json.Number("w", page.canvas.width, 1);
    json.Number("h", page.canvas.height, 1);
    json.EndObject();
    if (ui != nullptr) {
        json.BeginObject("widgets");
        WriteBox(json, "play", ui->playBtn.Get(), page);
        WriteBox(json, "restart", ui->restartBtn.Get(), page);
        WriteBox(json, "settings", FindUnder(ui->menuButtons.Get(), screen::names::kSettingsButton), page);
        WriteBox(json, "sound", Shown(ui->soundOnBtn.Get()) ? ui->soundOnBtn.Get() : ui->soundOffBtn.Get(),
                 page);
        WriteBox(json, "close", FindUnder(ui->settingsUI.Get(), screen::names::kSettingsClose), page);
        WriteBox(json, "title", ui->title.Get(), page);
        const ShareUIController* share = ui->shareUIController.Get();
        WriteBox(json, "share", share != nullptr ? FindUnder(share->toolbar.Get(), "ShareButton") : nullptr,
                 page);
        WriteBox(json, "daily", ui->dailyRunBtn.Get(), page);
        WriteBox(json, "characters", FindUnder(ui->menuButtons.Get(), screen::names::kCharactersButton),
                 page);
        WriteBox(json, "charactersBack",
                 FindUnder(ui->characterSelectionUI.Get(), screen::names::kCharactersBack), page);
        WriteBox(json, "music", Shown(ui->musicOnBtn.Get()) ? ui->musicOnBtn.Get() : ui->musicOffBtn.Get(),
                 page);
        WriteBox(json, "pauseOverlay", runtime.Find(screen::names::kPauseOverlay), page);
        WriteBox(json, "alertNo", FindUnder(runtime.Find("AlertDialog"), "AlertButton1"), page);
        WriteBox(json, "leaderboard", FindUnder(ui->menuButtons.Get(), screen::names::kLeaderboardButton),
                 page);
        WriteBox(json, "leaderboardClose", runtime.Find("LeaderboardCloseButton"), page);
        for (int i = 0; i < 3; ++i) {
            const std::string action = "LeaderboardAction" + std::to_string(i);
            WriteBox(json, action.c_str(), runtime.Find(action), page);
        }
        json.EndObject();
    }
    WriteBoard(json, runtime);
    WriteOnline(json);
    // The page's share sheet: its card, and what the last share was and came to.
    engine::WebShareSheet& sheet = engine::WebShareSheet::Default();
    json.BeginObject("shared");
    json.Bool("cardShown", sheet.View().IsShown());
    json.String("kind", ShareKindName(sheet.Last().kind));
    json.String("outcome", ShareOutcomeName(sheet.Last().outcome));
    json.Bool("noted", !sheet.Last().note.empty());
    json.EndObject();
    return json.Finish();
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
    const double seconds = (now - probe.frameBegan) / 1000.0;
    if (probe.stats.Frames() == 0 || seconds > probe.stats.Max()) {
        probe.slowestFrame = probe.stats.Frames() + 1;
    }
    probe.stats.Add(seconds, phases);
    const GameManager* game = GameManager::Instance();
    const bool playing = game != nullptr && game->GetGameState() == GameState::Playing;
    if (playing && !probe.inRun) {
        probe.runStats.emplace();  // in place: the histogram is too big for the stack
    }
    probe.inRun = playing;
    if (playing) {
        probe.runStats->Add(seconds, phases);
    }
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
