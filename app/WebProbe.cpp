#include "app/WebProbe.h"

#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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
    // ReadCanvasBox writes four consecutive doubles by index through a pointer to `left`, so the
    // order of these fields must match the order of its writes.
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
    double mainBegan = -1.0;
    double started = -1.0;
    // The second frame's callback: the browser has put the first on the page.
    double secondFrameBegan = -1.0;
    // Moments on the page's clock (milliseconds since navigation); negative until they happen.
    double firstFrameDone = -1.0;
    double firstStartScreenDone = -1.0;
    // Both counts run from the first frame on and are not reset between runs, so a test compares
    // two readings.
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

// Scans the scene on each call and keeps no pointer, so the answer always belongs to the objects
// the runtime holds now.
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
    // A layout pass of 0 counts as not laid out yet: the rect's place would mean nothing to a test
    // that wants to click it.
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
    // Reached only by a value outside the enumerators; with no default case above, a compiler can
    // warn when a new state is left out.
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
    // A panel wins over the game state: with the settings open during Prepare the answer is
    // "settings", not "start".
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
            // Prepare alone is not enough for "start": until the play button is shown and laid
            // out, a test told to press it would have nothing to hit.
            return Pressable(ui->playBtn.Get()) != nullptr ? "start" : "loading";
        case GameState::Playing:
            return "playing";
        case GameState::GameOver:
            return Pressable(ui->restartBtn.Get()) != nullptr ? "gameover" : "ending";
        // Paused and PreGameOver both end here; the separate "state" field tells them apart.
        default:
            return "ending";
    }
}

using Json = nlohmann::ordered_json;

// A figure to `decimals` places; one not known yet (not finite) is null.
Json Figure(double value, int decimals) {
    if (!std::isfinite(value)) {
        return nullptr;
    }
    if (decimals == 0) {
        return static_cast<std::int64_t>(std::llround(value));
    }
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

Json Point(const engine::Vector3& at) {
    return {{"x", Figure(at.x, 6)}, {"y", Figure(at.y, 6)}, {"z", Figure(at.z, 6)}};
}

// Screen pixels of the runtime to CSS pixels of the page.
struct PageMapping {
    CanvasBox canvas;
    // CSS pixels per runtime pixel; 1 stands while the runtime's screen has no size.
    double scaleX = 1.0;
    double scaleY = 1.0;
};

// A widget's centre and size on the page; null when it cannot be pressed now.
Json Box(const engine::GameObject* object, const PageMapping& page) {
    const engine::UiRect* rect = Pressable(object);
    if (rect == nullptr) {
        return nullptr;
    }
    const engine::Vector2 centre = rect->ScreenCenter();
    const engine::Rect bounds = rect->ScreenRect();
    return {{"x", Figure(page.canvas.left + centre.x * page.scaleX, 1)},
            {"y", Figure(page.canvas.top + centre.y * page.scaleY, 1)},
            {"w", Figure(bounds.width * page.scaleX, 1)},
            {"h", Figure(bounds.height * page.scaleY, 1)}};
}

// Turns the "has not happened" mark into NaN, which JsonWriter::Number writes as null.
double KnownOrNaN(double moment) {
    return moment < 0.0 ? NAN : moment;
}

std::string LabelText(engine::Runtime& runtime, const std::string& name, const char* child = nullptr) {
    engine::GameObject* object = runtime.Find(name);
    if (object != nullptr && child != nullptr) {
        object = FindUnder(object, child);
    }
    const engine::UiLabel* label = object != nullptr ? object->GetComponent<engine::UiLabel>() : nullptr;
    return label != nullptr && Shown(object) ? label->Text() : std::string();
}

// The leaderboard panel as shown: its subtitle and each row's name, rank and score, in order.
Json Board(engine::Runtime& runtime) {
    std::vector<std::string> rows;
    for (int i = 0; Shown(runtime.Find("LeaderboardRow" + std::to_string(i))); ++i) {
        const std::string row = "LeaderboardRow" + std::to_string(i);
        rows.push_back(LabelText(runtime, row + "Title") + "|" + LabelText(runtime, row + "Detail") + "|" +
                       LabelText(runtime, row + "Right"));
    }
    return {{"shown", Shown(runtime.Find("LeaderboardPanel"))},
            {"subtitle", LabelText(runtime, "LeaderboardSubtitle")},
            {"rows", rows}};
}

// The online services: the player signed in, and the runs still to send.
Json Online() {
    auto* online = dynamic_cast<engine::ServerGameServices*>(&engine::GameServices::Current());
    if (online == nullptr) {
        return nullptr;
    }
    return {{"signedIn", online->IsInitialized()},
            {"player", online->PlayerId()},
            {"pending", online->PendingRuns()}};
}

// Any text the game holds goes out whole: a byte that is not UTF-8 becomes U+FFFD.
std::string Text(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string Describe() {
    const ProbeState& probe = State();
    Json json = Json::object();
    json["startMarks"] = {{"main", Figure(KnownOrNaN(probe.mainBegan), 1)},
                          {"started", Figure(KnownOrNaN(probe.started), 1)},
                          {"secondFrame", Figure(KnownOrNaN(probe.secondFrameBegan), 1)}};
    json["firstFrameMs"] = Figure(KnownOrNaN(probe.firstFrameDone), 1);
    json["firstStartScreenMs"] = Figure(KnownOrNaN(probe.firstStartScreenDone), 1);
    json["frames"] = probe.stats.Frames();
    json["frameMedianMs"] = Figure(probe.stats.Median() * 1000.0, 2);
    json["frameMaxMs"] = Figure(probe.stats.Max() * 1000.0, 2);
    json["slowestFrame"] = probe.slowestFrame;
    if (probe.runStats) {
        json["runFrames"] = probe.runStats->Frames();
        json["runFrameMedianMs"] = Figure(probe.runStats->Median() * 1000.0, 2);
        json["runFrameMaxMs"] = Figure(probe.runStats->Max() * 1000.0, 2);
    }
    json["jumps"] = probe.jumps;
    json["landings"] = probe.landings;
    if (!engine::Runtime::HasCurrent()) {
        json["screen"] = "loading";
        return Text(json);
    }
    engine::Runtime& runtime = engine::Runtime::Current();
    UIManager* ui = FindUIManager(runtime);
    GameManager* game = GameManager::Instance();
    json["screen"] = ScreenName(ui, game);
    if (game != nullptr) {
        json["state"] = StateName(game->GetGameState());
    }
    if (const Quillo::ScoreManager* score = Quillo::ScoreManager::Instance()) {
        json["score"] = score->Score();
        json["best"] = score->HighScore();
    }
    if (const Quillo::CoinManager* coins = Quillo::CoinManager::Instance()) {
        json["coins"] = coins->Coins();
    }
    if (const Quillo::SoundManager* sound = Quillo::SoundManager::Instance()) {
        json["sound"] = !sound->IsMuted();
        json["music"] = !sound->IsMusicOff();
    }
    if (const PlayerController* player = PlayerController::Instance()) {
        json["grounded"] = player->IsGrounded();
        const engine::Vector3 at = player->GetTransform().Position();
        json["player"] = Point(at);
    }
    // A friend's challenge: the score to beat of the one waiting for its run, or of the run it plays.
    json["challengePending"] = Figure(Challenge::Pending() ? Challenge::Pending()->score : NAN, 0);
    json["challenge"] = Figure(Challenge::Current() ? Challenge::Current()->score : NAN, 0);
    if (const RunKeeper* keeper = RunKeeper::Instance()) {
        json["runKind"] = RunKindName(keeper->CurrentRunKind());
    }
    if (const auto* alert = engine::DesktopAlerts::Default().Showing()) {
        json["alert"] = alert->message;
    }
    if (ui != nullptr && ui->challengeText && Shown(&ui->challengeText->GetGameObject())) {
        json["challengeText"] = ui->challengeText->Text();
    }
    // The run's clock: physics steps and game time, which stand still while the run is held.
    json["ticks"] = runtime.FixedStepCount();
    json["gameTime"] = Figure(runtime.GameTime(), 6);
    json["focused"] = runtime.IsFocused();
    if (auto* system = runtime.GetSystem<engine::RenderSystem>()) {
        json["renderScale"] = Figure(system->GetRenderer().RenderScale(), 3);
    }
    json["pause"] = PhaseName(RunPause::Instance());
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
    json["character"] = centred;
    // Seconds until a tap would bring the player down on the approaching block's middle (the bot's own
    // reckoning, which allows for the frame and a half a tap takes to lift off).
    float slack = 0.0f;
    const SliderScript* slider = ApproachingSlider(runtime);
    const bool timed = game != nullptr && game->GetGameState() == GameState::Playing && slider != nullptr &&
                       TapSlack(runtime, *slider, slack);
    json["tapIn"] = Figure(timed ? slack : NAN, 3);
    if (slider != nullptr) {
        const engine::Vector3 at = slider->GetTransform().Position();
        json["block"] = Point(at);
    }
    // Blocks on their way that have not reported how the player met them: none for long in a run is
    // a run that can never go on.
    int coming = 0;
    for (engine::GameObject* object : runtime.SceneObjects()) {
        const auto* block = object->GetComponent<SliderScript>();
        coming += block != nullptr && block->IsMoving() && !block->HasReported() ? 1 : 0;
    }
    json["blocksComing"] = coming;

    PageMapping page;
    ReadCanvasBox(&page.canvas.left);
    if (runtime.ScreenWidth() > 0 && runtime.ScreenHeight() > 0) {
        page.scaleX = page.canvas.width / runtime.ScreenWidth();
        page.scaleY = page.canvas.height / runtime.ScreenHeight();
    }
    // The runtime's screen in its own pixels, which follows the canvas a frame after a resize.
    json["pixels"] = {{"w", runtime.ScreenWidth()}, {"h", runtime.ScreenHeight()}};
    json["canvas"] = {{"x", Figure(page.canvas.left, 1)},
                      {"y", Figure(page.canvas.top, 1)},
                      {"w", Figure(page.canvas.width, 1)},
                      {"h", Figure(page.canvas.height, 1)}};
    if (ui != nullptr) {
        Json& widgets = json["widgets"];
        widgets["play"] = Box(ui->playBtn.Get(), page);
        widgets["restart"] = Box(ui->restartBtn.Get(), page);
        widgets["settings"] = Box(FindUnder(ui->menuButtons.Get(), screen::names::kSettingsButton), page);
        widgets["sound"] =
            Box(Shown(ui->soundOnBtn.Get()) ? ui->soundOnBtn.Get() : ui->soundOffBtn.Get(), page);
        widgets["close"] = Box(FindUnder(ui->settingsUI.Get(), screen::names::kSettingsClose), page);
        widgets["title"] = Box(ui->title.Get(), page);
        const ShareUIController* share = ui->shareUIController.Get();
        widgets["share"] =
            Box(share != nullptr ? FindUnder(share->toolbar.Get(), "ShareButton") : nullptr, page);
        widgets["daily"] = Box(ui->dailyRunBtn.Get(), page);
        widgets["characters"] = Box(FindUnder(ui->menuButtons.Get(), screen::names::kCharactersButton), page);
        widgets["charactersBack"] =
            Box(FindUnder(ui->characterSelectionUI.Get(), screen::names::kCharactersBack), page);
        widgets["music"] =
            Box(Shown(ui->musicOnBtn.Get()) ? ui->musicOnBtn.Get() : ui->musicOffBtn.Get(), page);
        widgets["pauseOverlay"] = Box(runtime.Find(screen::names::kPauseOverlay), page);
        widgets["alertNo"] = Box(FindUnder(runtime.Find("AlertDialog"), "AlertButton1"), page);
        widgets["leaderboard"] =
            Box(FindUnder(ui->menuButtons.Get(), screen::names::kLeaderboardButton), page);
        widgets["leaderboardClose"] = Box(runtime.Find("LeaderboardCloseButton"), page);
        widgets["nameField"] = Box(runtime.Find(screen::names::kNameField), page);
        for (int i = 0; i < 3; ++i) {
            const std::string action = "LeaderboardAction" + std::to_string(i);
            widgets[action] = Box(runtime.Find(action), page);
        }
    }
    json["board"] = Board(runtime);
    // The player's name in the settings panel, and the line under it.
    json["name"] = {{"shown", LabelText(runtime, screen::names::kNameText, "Text")},
                    {"status", LabelText(runtime, screen::names::kNameStatus, "Text")}};
    json["online"] = Online();
    // The page's share sheet: its card, and what the last share was and came to.
    engine::WebShareSheet& sheet = engine::WebShareSheet::Default();
    json["shared"] = {{"cardShown", sheet.View().IsShown()},
                      {"kind", ShareKindName(sheet.Last().kind)},
                      {"outcome", ShareOutcomeName(sheet.Last().outcome)},
                      {"noted", !sheet.Last().note.empty()}};
    return Text(json);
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

void MainBegan() {
    State().mainBegan = emscripten_get_now();
}

void Started() {
    State().started = emscripten_get_now();
}

void FrameBegin() {
    ProbeState& probe = State();
    if (!probe.listening) {
        probe.listening = true;
        PlayerController::PlayerJump.Add(&CountJump);
        SliderScript::PlayerStandOnTopOfSlider.Add(&CountLanding);
    }
    probe.frameBegan = emscripten_get_now();
    if (probe.stats.Frames() == 1 && probe.secondFrameBegan < 0.0) {
        probe.secondFrameBegan = probe.frameBegan;
    }
}

void FrameEnd() {
    ProbeState& probe = State();
    // Read before the probe's own bookkeeping and scene search, which would otherwise lengthen the
    // measured frame.
    const double now = emscripten_get_now();
    const engine::FrameTimings phases = engine::Runtime::HasCurrent()
                                            ? engine::Runtime::Current().LastFrameTimings()
                                            : engine::FrameTimings{};
    const double seconds = (now - probe.frameBegan) / 1000.0;
    // Must come before Add, while Max() and Frames() still describe the earlier frames. With 9
    // frames recorded, a slower one gets number 10; a tie keeps the earlier frame.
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
        // runStats holds a value here: it was made either just above or on the earlier frame that
        // set inRun.
        probe.runStats->Add(seconds, phases);
    }
    if (probe.firstFrameDone < 0.0) {
        probe.firstFrameDone = now;
    }
    // The time test comes first, so the scene search stops once the moment is known.
    if (probe.firstStartScreenDone < 0.0 && StartScreenDrawn()) {
        probe.firstStartScreenDone = now;
    }
}

}  // namespace WebProbe

/// The game's state as one JSON object, for the browser test (`Module.ccall('blockhop_probe', 'string')`).
extern "C" EMSCRIPTEN_KEEPALIVE const char* blockhop_probe() {
    // Static, because the caller reads the characters after this function has returned. The
    // pointer holds until the next call replaces the text.
    static std::string answer;
    answer = Describe();
    return answer.c_str();
}
