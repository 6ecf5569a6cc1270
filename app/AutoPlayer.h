#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace engine {
class Runtime;
}
class SliderScript;

/// The newest slider still on its way (moving, outcome not yet decided), or null.
SliderScript* ApproachingSlider(const engine::Runtime& runtime);

/// Seconds the player can still wait before tapping so that it comes down on the
/// middle of `slider` (negative: too late); false when it cannot be worked out.
bool TapSlack(const engine::Runtime& runtime, const SliderScript& slider, float& slack);

/// A bot that plays through the real input path: it starts runs like the play and
/// restart buttons do, watches the slider and the player as a player watches the
/// screen, and taps the tap catcher so that it lands on the midpoint. After each
/// run it prints one JSON line.
class AutoPlayer {
public:
    struct Settings {
        int runs = 1;
        /// Stops tapping once the score reaches this; 0 never stops.
        int stopAt = 0;
        unsigned long long seed = 1;
    };

    AutoPlayer(engine::Runtime& runtime, const Settings& settings, std::ostream& out);
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    /// Looks at the scene after a frame and queues the bot's input for the next one.
    void AfterFrame();
    /// Every run asked for has been played and reported.
    bool Done() const { return runsReported_ >= settings_.runs; }
    /// Reports a run cut short by the end of the session.
    void Finish();

private:
    void OnLanding();
    void OnMiss();
    void OnMidPoint();
    void OnCoin();
    void OnSideHit();
    void OnPlayerDied();
    void Report(const std::string& cause);
    std::string Cause() const;

    engine::Runtime& runtime_;
    Settings settings_;
    std::ostream& out_;
    int runsReported_ = 0;
    bool inRun_ = false;
    bool restartRequested_ = false;
    double gameOverAt_ = -1.0;
    std::uint64_t runStartFrame_ = 0;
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
