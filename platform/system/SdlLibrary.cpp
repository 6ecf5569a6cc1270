// SDL2 is loaded by the game when it first calls it, not linked: its own libraries (the sound servers,
// the display protocols and the codecs they bring, some fifty) took 8-10 ms of every launch before
// main(). The first call comes from the worker that prepares the window (Window::PrepareInBackground)
// while the store opens, so the loading costs a window's start nothing; a headless run that opens no
// window and no sound device never loads it. Each SDL function the game uses is defined here with SDL's
// own signature and calls the library's; the browser build links SDL's port instead of this file.
#include <dlfcn.h>

#include <atomic>
#include <cstdio>

#include <SDL.h>

#include "platform/system/LibrarySymbol.h"

namespace {

// The name the build linked against before the game loaded the library itself.
constexpr const char* kLibraryName = "libSDL2-2.0.so.0";

// One to a line by hand: clang-format finds no fixed point for this list and changed it at every run.
// clang-format off
#define BLOCKHOP_SDL_FUNCTIONS(X) \
    X(SDL_CreateWindow) \
    X(SDL_DestroyWindow) \
    X(SDL_GL_CreateContext) \
    X(SDL_GL_DeleteContext) \
    X(SDL_GL_GetDrawableSize) \
    X(SDL_GL_LoadLibrary) \
    X(SDL_GL_SetAttribute) \
    X(SDL_GL_SetSwapInterval) \
    X(SDL_GL_SwapWindow) \
    X(SDL_GetAudioDeviceStatus) \
    X(SDL_GetError) \
    X(SDL_GetWindowDisplayMode) \
    X(SDL_GetWindowSize) \
    X(SDL_InitSubSystem) \
    X(SDL_OpenURL) \
    X(SDL_PauseAudioDevice) \
    X(SDL_PollEvent) \
    X(SDL_QuitSubSystem) \
    X(SDL_RWFromConstMem) \
    X(SDL_ResetHint) \
    X(SDL_SetClipboardText) \
    X(SDL_SetHint) \
    X(SDL_SetHintWithPriority) \
    X(SDL_SetWindowTitle) \
    X(SDL_TLSCleanup) \
    X(SDL_WasInit)
// clang-format on

struct Sdl {
#define BLOCKHOP_SDL_POINTER(name) decltype(&::name) name = nullptr;
    BLOCKHOP_SDL_FUNCTIONS(BLOCKHOP_SDL_POINTER)
#undef BLOCKHOP_SDL_POINTER
};

const Sdl* Load() {
    // Kept loaded for the rest of the process; global, so that SDL_mixer, loaded later, finds it.
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_GLOBAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        std::fprintf(stderr, "system: cannot load SDL2, no window or sound: %s\n",
                     reason != nullptr ? reason : "");
        return nullptr;
    }
    static Sdl sdl;
    bool found = true;
#define BLOCKHOP_SDL_FIND(name) found = engine::FindLibrarySymbol(library, #name, sdl.name) && found;
    BLOCKHOP_SDL_FUNCTIONS(BLOCKHOP_SDL_FIND)
#undef BLOCKHOP_SDL_FIND
    if (!found) {
        std::fprintf(stderr, "system: SDL2 lacks a function it should have, no window or sound\n");
        return nullptr;
    }
    // The game reads SIGINT and SIGTERM itself (QuitSignals): SDL's handlers would turn them into quit
    // events for a window that may not be polled.
    sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return &sdl;
}

std::atomic<bool> loaded{false};

// Loaded once, by the first caller; callers on other threads meanwhile wait for it.
const Sdl* Library() {
    static const Sdl* const sdl = [] {
        const Sdl* made = Load();
        loaded = true;
        return made;
    }();
    return sdl;
}

constexpr const char* kNotLoaded = "SDL2 could not be loaded";

}  // namespace

// What a call returns when the library is missing: SDL's own answer for a failure.
extern "C" {

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    const Sdl* sdl = Library();
    return sdl != nullptr ? sdl->SDL_CreateWindow(title, x, y, w, h, flags) : nullptr;
}

void SDL_DestroyWindow(SDL_Window* window) {
    if (const Sdl* sdl = Library()) {
        sdl->SDL_DestroyWindow(window);
    }
}

SDL_GLContext SDL_GL_CreateContext(SDL_Window* window) {
    const Sdl* sdl = Library();
    return sdl != nullptr ? sdl->SDL_GL_CreateContext(window) : nullptr;
}

void SDL_GL_DeleteContext(SDL_GLContext context) {
    if (const Sdl* sdl = Library()) {
        sdl->SDL_GL_DeleteContext(context);
    }
}

void SDL_GL_GetDrawableSize(SDL_Window* window, int* w, int* h) {
    if (const Sdl* sdl = Library()) {
        sdl->SDL_GL_GetDrawableSize(window, w, h);
    }
}

int SDL_GL_LoadLibrary(const char* path) {
    const Sdl* sdl = Library();
    return sdl != nullptr ? sdl->SDL_GL_LoadLibrary(path) : -1;
}

int SDL_GL_SetAttribute(SDL_GLattr attribute, int value) {
    const Sdl* sdl = Library();
    return sdl != nullptr ? sdl->SDL_GL_SetAttribute(attribute, value) : -1;
}

int SDL_GL_SetSwapInterval(int interval) {
    const Sdl* sdl = Library();
    return sdl != nullptr ? sdl->SDL_GL_SetSwapInterval(interval) : -1;
}

void SDL_GL_SwapWindow(SDL_Window* window) {
    if (const Sdl* sdl = Library()) {
        sdl->SDL_GL_SwapWindow(window);
    }
}

SDL_AudioStatus SDL_GetAudioDeviceStatus(SDL_AudioDeviceID device) {
    const Sdl* sdl = Library();
    return sdl != nullptr ? sdl->SDL_GetAudioDeviceStatus(device) : SDL_AUDIO_STOPPED;
}

const char* SDL_GetError(void) {
    const Sdl* sdl = Library();
    return sdl != nullptr ? sdl->SDL_GetError() : kNotLoaded;
}

int SDL_GetWindowDisplayMode(SDL_Window* window, SDL_DisplayMode* mode) {
    const Sdl* sdl = Library();
    return sdl != nullptr ? sdl->SDL_GetWindowDisplayMode(window, mode) : -1;
}

void SDL_GetWindowSize(SDL_Window* window, int* w, int* h) {
    if (const Sdl* sdl = Library()) {
        sdl->SDL_GetWindowSize(window, w, h);
    }
}

int SDL_InitSubSystem(Uint32 flags) {
    const Sdl* sdl = Library();
    return sdl != nullptr ? sdl->SDL_InitSubSystem(flags) : -1;
}

int SDL_OpenURL(const char* url) {
    const Sdl* sdl = Library();
    return sdl != nullptr ? sdl->SDL_OpenURL(url) : -1;
}

void SDL_PauseAudioDevice(SDL_AudioDeviceID device, int pause) {
    if (const Sdl* sdl = Library()) {
        sdl->SDL_PauseAudioDevice(device, pause);
    }
}

int SDL_PollEvent(SDL_Event* event) {
    const Sdl* sdl = Library();
    return sdl != nullptr ? sdl->SDL_PollEvent(event) : 0;
}

void SDL_QuitSubSystem(Uint32 flags) {
    if (const Sdl* sdl = Library()) {
        sdl->SDL_QuitSubSystem(flags);
    }
}

SDL_RWops* SDL_RWFromConstMem(const void* memory, int size) {
    const Sdl* sdl = Library();
    return sdl != nullptr ? sdl->SDL_RWFromConstMem(memory, size) : nullptr;
}

SDL_bool SDL_ResetHint(const char* name) {
    const Sdl* sdl = Library();
    return sdl != nullptr ? sdl->SDL_ResetHint(name) : SDL_FALSE;
}

int SDL_SetClipboardText(const char* text) {
    const Sdl* sdl = Library();
    return sdl != nullptr ? sdl->SDL_SetClipboardText(text) : -1;
}

SDL_bool SDL_SetHint(const char* name, const char* value) {
    const Sdl* sdl = Library();
    return sdl != nullptr ? sdl->SDL_SetHint(name, value) : SDL_FALSE;
}

SDL_bool SDL_SetHintWithPriority(const char* name, const char* value, SDL_HintPriority priority) {
    const Sdl* sdl = Library();
    return sdl != nullptr ? sdl->SDL_SetHintWithPriority(name, value, priority) : SDL_FALSE;
}

void SDL_SetWindowTitle(SDL_Window* window, const char* title) {
    if (const Sdl* sdl = Library()) {
        sdl->SDL_SetWindowTitle(window, title);
    }
}

void SDL_TLSCleanup(void) {
    if (const Sdl* sdl = Library()) {
        sdl->SDL_TLSCleanup();
    }
}

// Nothing of SDL has started before it is loaded: the question does not load it (a headless share).
Uint32 SDL_WasInit(Uint32 flags) {
    const Sdl* sdl = loaded ? Library() : nullptr;
    return sdl != nullptr ? sdl->SDL_WasInit(flags) : 0;
}

}  // extern "C"
