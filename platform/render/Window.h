#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/WindowEvent.h"

struct SDL_Window;

namespace engine {

/// How the window is opened; sizes in window pixels.
struct WindowSettings {
    int width = 540;
    int height = 960;
    std::string title = "Blockhop";
    /// Hidden windows still get a GL context and a default framebuffer (for headless runs).
    bool hidden = false;
    bool resizable = true;
    bool vsync = true;
};

/// An SDL window with a current OpenGL ES 3.0 context, and its input events.
class Window {
public:
    /// Opens the window and makes its context current; nullptr (and one log line) on failure.
    /// Without a display on Linux the offscreen video driver is chosen.
    static std::unique_ptr<Window> Create(const WindowSettings& settings);
    /// Starts SDL's video and loads the GL driver (tens of milliseconds of libraries) on a worker, for a
    /// window opened soon after; Create waits for it. Until then nothing else may call into SDL. Where
    /// video must start on the main thread, Create does it all.
    static void PrepareInBackground();
    /// Sets how many threads the software renderer (Mesa's llvmpipe) rasterises with, unless the user
    /// chose (`LP_NUM_THREADS`): it wakes every one of them for each pass of a frame, and with one per
    /// core that cost the game's thread more than the passes. Before the driver loads, while no other
    /// thread runs (it sets an environment variable); PrepareInBackground and Create call it.
    static void LimitRasterizerThreads();

    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Size of the default framebuffer in pixels.
    glm::ivec2 Size() const;
    /// How many times a second the window's display refreshes; 60 when the system cannot say.
    int RefreshRate() const;

    /// Presents the default framebuffer.
    void SwapBuffers();
    /// Changes the text in the window's title bar.
    void SetTitle(const std::string& title);

    /// Appends the events that arrived since the last call; false once the user asked to quit.
    bool PollEvents(std::vector<WindowEvent>& events);

private:
    Window(SDL_Window* window, void* context);

    /// Converts window coordinates to drawable pixels (they differ on high-density screens).
    glm::vec2 ToPixels(float x, float y) const;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    /// Notes a change of the window's state and reports a change of whether it is in front.
    void Away(bool& flag, bool away, std::vector<WindowEvent>& events);

    /// The finger that drives the pointer; -1 while no finger is down.
    long long activeFinger_ = -1;
    // Why the window is not in front of the player; it is when none holds.
    bool unfocused_ = false;
    bool minimised_ = false;
    bool hidden_ = false;
    bool background_ = false;
};

}  // namespace engine
