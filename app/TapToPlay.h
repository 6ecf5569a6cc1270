#pragma once

#include <string>

namespace engine {
class Runtime;
class Window;
}  // namespace engine

/// Starts and restarts runs on a tap in a window, the way the play and restart
/// buttons do, and keeps the score in the window's title.
class TapToPlay {
public:
    TapToPlay(engine::Runtime& runtime, engine::Window& window) : runtime_(runtime), window_(window) {}

    /// Looks at this frame's input and state; call after each frame.
    void AfterFrame();

private:
    engine::Runtime& runtime_;
    engine::Window& window_;
    double gameOverAt_ = -1.0;
    bool restarting_ = false;
    std::string title_;
};
