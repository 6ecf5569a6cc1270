#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "app/ScreenTour.h"

namespace engine {
class Runtime;
}
class SliderScript;
struct Replay;

/// The newest slider still on its way (moving, outcome not yet decided), or null.
SliderScript* ApproachingSlider(const engine::Runtime& runtime);

/// Seconds the player can still wait before tapping so that it comes down on the
/// middle of `slider` (negative: too late); false when it cannot be worked out.
bool TapSlack(const engine::Runtime& runtime, const SliderScript& slider, float& slack);

/// A bot that plays through the real input path: it presses the play and restart buttons, takes
/// what the screens offer between runs (ScreenTour), watches the slider and the player as a player
/// watches the screen, and taps the tap catcher so that it lands on the midpoint. After each run it
/// prints one JSON line.
class AutoPlayer {
public:
    struct Settings {
        int runs = 1;
        /// Stops tapping once the score reaches this; 0 never stops.
        int stopAt = 0;
        unsigned long long seed = 1;
        /// Takes a picture of each screen the first time the bot passes it; empty takes none.
        ScreenTour::Capture capture;
    };

    AutoPlayer(engine::Runtime& runtime, const Settings& settings, std::ostream& out);
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    /// Looks at the scene after a frame and queues the bot's input for the next one.
    void AfterFrame();
    /// Every run asked for has been played and reported, and the last screen seen.
    bool Done() const { return runsReported_ >= settings_.runs && !tour_.Busy(); }
    /// Reports a run cut short by the end of the session.
    void Finish();

private:
    void OnLanding();
    void OnMiss();
    void OnMidPoint();
    void OnCoin();
    void OnSideHit();
    void OnPlayerDied();
    void OnRunRecorded(const Replay& replay);
    void Report(const std::string& cause);
    std::string Cause() const;

    engine::Runtime& runtime_;
    Settings settings_;
    std::ostream& out_;
    int runsReported_ = 0;
    ScreenTour tour_;
    bool inRun_ = false;
    bool startPlanned_ = false;
    double gameOverAt_ = -1.0;
    std::uint64_t runStartFrame_ = 0;
    /// The seed of the run being played: `--seed` with it replays that run alone.
    std::uint64_t runSeed_ = 0;
    std::string replayCode_;
    std::uint32_t runTicks_ = 0;
    std::uint64_t runEndFrame_ = 0;
    std::uint64_t lastTapFrame_ = 0;
    int landings_ = 0;
    int bonus_ = 0;
    int misses_ = 0;
    int coins_ = 0;
    bool sideHit_ = false;
    bool died_ = false;
    bool tiltedAtDeath_ = false;
};
