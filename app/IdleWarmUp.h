#pragma once

#include <chrono>
#include <functional>

#include <glm/vec2.hpp>

namespace engine {
class Renderer;
}

/// Warms the renderer's kinds of pass that a first frame does not draw (`Renderer::WarmUpNext`) in the
/// waits between a window's frames, a piece at a time, and only while the time left before the next
/// frame is clearly more than a piece costs: at least twice the longest piece so far (before the first,
/// twice a first guess). So no frame starts late, and later frames do not build shaders. On a machine so
/// busy that no wait leaves that much room, the second wait runs a piece anyway (the run's read-back,
/// which the first frames of a run need, and a run can start at the first tap), and after it one runs
/// every `kStarvedWaits` waits without one: a frame made late by a piece at a quiet moment, rather than
/// a pass built in the frame that first needs it (a death, the game-over screen).
class IdleWarmUp {
public:
    using Clock = std::chrono::steady_clock;

    /// What a piece is guessed to cost before one has run (with the driver's shader cache filled).
    static constexpr Clock::duration kFirstGuess = std::chrono::milliseconds(2);
    /// Waits (frames) in a row without a piece after which one runs whatever the time left: a sixth of a
    /// second at 60 frames a second, so the passes the first seconds draw are warm in time.
    static constexpr int kStarvedWaits = 10;

    /// `now` reads the clock; a test gives its own.
    explicit IdleWarmUp(engine::Renderer& renderer, std::function<Clock::time_point()> now = Clock::now);

    /// Warms pieces for a window of `size` pixels until none is left or the next one might not be done
    /// well before `deadline`.
    void RunUntil(Clock::time_point deadline, glm::ivec2 size);

    /// Pieces run so far, and the longest of them.
    int Pieces() const { return pieces_; }
    Clock::duration Longest() const { return longest_; }

private:
    engine::Renderer& renderer_;
    std::function<Clock::time_point()> now_;
    // Runs the next piece and notes its cost; false when none was left.
    bool RunPiece(glm::ivec2 size);

    int pieces_ = 0;
    Clock::duration longest_{0};
    // As if starved already: the second wait without room runs a piece.
    int starvedWaits_ = kStarvedWaits - 2;
};
