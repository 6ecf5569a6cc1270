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
/// twice a first guess). So no frame starts late, and later frames do not build shaders.
class IdleWarmUp {
public:
    using Clock = std::chrono::steady_clock;

    /// What a piece is guessed to cost before one has run (with the driver's shader cache filled).
    static constexpr Clock::duration kFirstGuess = std::chrono::milliseconds(2);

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
    int pieces_ = 0;
    Clock::duration longest_{0};
};
