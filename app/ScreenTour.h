#pragma once

#include <deque>
#include <functional>
#include <set>
#include <string>

namespace engine {
class GameObject;
class Runtime;
}  // namespace engine
class UIManager;

/// Queues a press and a release at the centre of `widget` as drawn, for the next frame's input: the
/// same path a finger takes. False when the widget is not on screen.
bool QueuePress(engine::Runtime& runtime, const engine::GameObject& widget);

/// The bot's way through the screens between runs, all of it through the pointer: on the game-over
/// screen it takes the daily reward when it is due and watches the sample ad once when one is
/// offered; when pictures are asked for, it also does so on the start screen and opens every panel
/// once for its picture (signing in on the start screen, so that the leaderboard and achievements it
/// shows on the first game-over screen hold the run). Then it presses play or restart.
class ScreenTour {
public:
    /// Takes a picture of the screen as it is now, named after it ("start", "settings", ...).
    using Capture = std::function<void(const std::string& screen)>;

    ScreenTour(engine::Runtime& runtime, Capture capture);

    /// On the start screen: plans the visit that ends with the play button.
    void PlanStart();
    /// On the game-over screen: plans the visit that ends with the restart button, or, with `restart`
    /// false, only its picture.
    void PlanGameOver(bool restart);
    /// The picture of the in-game screen, once.
    void CaptureOnce(const std::string& screen);
    /// Runs the plan one frame further; true while it still has steps.
    bool Step();
    bool Busy() const { return !steps_.empty(); }

private:
    // One step of a plan: called once per frame until it returns true.
    using Action = std::function<bool()>;

    UIManager* Manager() const;
    void Then(Action action) { plan_->push_back(std::move(action)); }
    void Wait(double seconds);
    void WaitFor(std::function<bool()> condition);
    void Press(std::function<engine::GameObject*()> widget);
    void Picture(const std::string& screen);
    void TakeOffers();
    void CollectReward();
    void VisitPanels();
    /// A drag from the screen's centre across `fraction` of its width (negative: to the left).
    void DragAcross(float fraction);
    void VisitRecords();
    void VisitPanel(const std::string& screen, const char* openButton, const char* closeButton);
    void VisitServicePanel(const std::string& screen, std::function<engine::GameObject*()> openButton,
                           const char* closeButton);

    engine::Runtime& runtime_;
    Capture capture_;
    std::deque<Action> steps_;
    // Where planning appends: the plan itself, or steps to run next.
    std::deque<Action>* plan_ = &steps_;
    int framesOnStep_ = 0;
    std::set<std::string> captured_;
    bool adWatched_ = false;
    bool panelsVisited_ = false;
    bool recordsVisited_ = false;
};
