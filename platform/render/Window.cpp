#include "platform/render/Window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>

#include <SDL.h>

#include "platform/system/Threads.h"

namespace engine {

namespace {

void LogSdlError(const char* what) {
    std::fprintf(stderr, "render: %s: %s\n", what, SDL_GetError());
}

// Without X11 or Wayland SDL would try them first and fail; the offscreen driver still gives GL ES.
void ChooseOffscreenDriverWithoutDisplay() {
#if defined(__linux__) && !defined(__ANDROID__)
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && std::getenv("DISPLAY") == nullptr &&
        std::getenv("WAYLAND_DISPLAY") == nullptr) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
#endif
}

void SetContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Frames are drawn into the renderer's own target, with its depth buffer, and copied to the window:
    // a depth buffer of the window's would only be made and zero-filled (2 MB at 540 x 960).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// SDL video and the GL driver (chosen for the attributes above) stay loaded until the process ends.
// Unloaded with the last window, the driver would leave the allocations it never frees unreachable,
// reported as leaks of ours.
bool KeepVideoAndDriver() {
    ChooseOffscreenDriverWithoutDisplay();
    // Mouse and touch each reach the pointer on their own path; no synthetic copies either way.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    SetContextAttributes();
    return SDL_GL_LoadLibrary(nullptr) == 0;
}

std::shared_future<bool>& DriverLoad() {
    static std::shared_future<bool> load;
    return load;
}

// The keys a desktop player expects to jump with, as a tap on the play area does.
bool IsTapKey(SDL_Keycode key) {
    return key == SDLK_SPACE || key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_UP;
}

}  // namespace

void Window::LimitRasterizerThreads() {
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    // Six draw a 540 x 960 frame well within 1/60 s; each pass then wakes six threads, not one per core.
    constexpr unsigned kThreads = 6;
    const unsigned cores = static_cast<unsigned>(UsableCores());
    setenv("LP_NUM_THREADS", std::to_string(std::min(cores, kThreads)).c_str(), 0);
#endif
}

void Window::PrepareInBackground() {
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    std::shared_future<bool>& load = DriverLoad();
    if (!load.valid()) {
        LimitRasterizerThreads();
        load = std::async(std::launch::async, [] {
                   const bool kept = KeepVideoAndDriver();
                   // SDL keeps per-thread data (its error text) that only its own threads free.
                   SDL_TLSCleanup();
                   return kept;
               }).share();
    }
#endif
}

std::unique_ptr<Window> Window::Create(const WindowSettings& settings) {
    std::shared_future<bool>& load = DriverLoad();
    if (!load.valid()) {
        LimitRasterizerThreads();
        load = std::async(std::launch::deferred, KeepVideoAndDriver).share();
    }
    // A failure shows again, and is reported, below.
    load.wait();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        LogSdlError("cannot start SDL video");
        return nullptr;
    }
    SetContextAttributes();

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (settings.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
    if (window == nullptr) {
        LogSdlError("cannot open the window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        LogSdlError("cannot create an OpenGL ES 3.0 context");
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // Not every driver can change the swap interval; drawing works either way.
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    return std::unique_ptr<Window>(new Window(window, context));
}

Window::Window(SDL_Window* window, void* context) : window_(window), context_(context) {}

Window::~Window() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 Window::Size() const {
    glm::ivec2 size(0);
    SDL_GL_GetDrawableSize(window_, &size.x, &size.y);
    return size;
}

int Window::RefreshRate() const {
    SDL_DisplayMode mode{};
    return SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(window_);
}

glm::vec2 Window::ToPixels(float x, float y) const {
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    const glm::vec2 drawable(Size());
    if (windowWidth <= 0 || windowHeight <= 0) {
        return {x, y};
    }
    return {x * drawable.x / windowWidth, y * drawable.y / windowHeight};
}

bool Window::PollEvents(std::vector<WindowEvent>& events) {
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
                events.push_back({WindowEvent::Quit, 0.0f, 0.0f});
                open = false;
                break;
            case SDL_TEXTINPUT:
                events.push_back({WindowEvent::Text, 0.0f, 0.0f, event.text.text});
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Editing keys repeat while held; the others act once per press.
                if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_BACKSPACE) {
                    events.push_back({WindowEvent::Backspace, 0.0f, 0.0f, {}});
                    break;
                }
                if (event.type == SDL_KEYDOWN &&
                    (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)) {
                    events.push_back({WindowEvent::Enter, 0.0f, 0.0f, {}});
                }
                if (event.key.repeat != 0) {
                    break;
                }
                if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
                    events.push_back(
                        {event.type == SDL_KEYDOWN ? WindowEvent::Back : WindowEvent::BackUp, 0.0f, 0.0f});
                } else if (event.type == SDL_KEYDOWN && IsTapKey(event.key.keysym.sym)) {
                    events.push_back({WindowEvent::TapKey, 0.0f, 0.0f});
                }
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        const glm::vec2 size(Size());
                        events.push_back({WindowEvent::Resize, size.x, size.y});
                        break;
                    }
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        Away(unfocused_, event.window.event == SDL_WINDOWEVENT_FOCUS_LOST, events);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        Away(minimised_, event.window.event == SDL_WINDOWEVENT_MINIMIZED, events);
                        break;
                    case SDL_WINDOWEVENT_HIDDEN:
                    case SDL_WINDOWEVENT_SHOWN:
                        Away(hidden_, event.window.event == SDL_WINDOWEVENT_HIDDEN, events);
                        break;
                    default:
                        break;
                }
                break;
            // A phone's app leaving for the background or coming back.
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERFOREGROUND:
                Away(background_, event.type == SDL_APP_WILLENTERBACKGROUND, events);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                    const glm::vec2 p =
                        ToPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
                    events.push_back({event.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::PointerDown
                                                                        : WindowEvent::PointerUp,
                                      p.x, p.y});
                }
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which != SDL_TOUCH_MOUSEID) {
                    const glm::vec2 p =
                        ToPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
                    events.push_back({WindowEvent::PointerMove, p.x, p.y});
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) {
                    break;
                }
                // Only the first finger down drives the pointer until it lifts.
                if (event.type == SDL_FINGERDOWN && activeFinger_ < 0) {
                    activeFinger_ = event.tfinger.fingerId;
                } else if (event.tfinger.fingerId != activeFinger_) {
                    break;
                }
                const glm::vec2 size(Size());
                const float x = event.tfinger.x * size.x;
                const float y = event.tfinger.y * size.y;
                if (event.type == SDL_FINGERDOWN) {
                    events.push_back({WindowEvent::PointerDown, x, y});
                } else if (event.type == SDL_FINGERUP) {
                    events.push_back({WindowEvent::PointerUp, x, y});
                    activeFinger_ = -1;
                } else {
                    events.push_back({WindowEvent::PointerMove, x, y});
                }
                break;
            }
            default:
                break;
        }
    }
    return open;
}

void Window::Away(bool& flag, bool away, std::vector<WindowEvent>& events) {
    const bool wasInFront = !(unfocused_ || minimised_ || hidden_ || background_);
    flag = away;
    const bool inFront = !(unfocused_ || minimised_ || hidden_ || background_);
    if (inFront != wasInFront) {
        events.push_back({WindowEvent::Focus, inFront ? 1.0f : 0.0f, 0.0f});
    }
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

}  // namespace engine
