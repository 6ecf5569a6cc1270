/*
 * Fills one table of SDL_mixer function pointers and hands out its address. Load does the work, by
 * taking addresses in the browser build and through dlopen elsewhere. A shared future keeps its
 * result, null included, so a failed load is not tried again. LoadInBackground and Get test and
 * assign that future without a lock, so calls to them must not overlap.
 */
#include "platform/audio/MixerLibrary.h"

#include <atomic>
#include <cstdio>
#include <future>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>

#include "platform/system/LibrarySymbol.h"
#endif

namespace engine {

namespace {

#ifdef __EMSCRIPTEN__

const MixerLibrary* Load() {
    // Filled by position, so the order here must follow the order of the fields in MixerLibrary.
    static const MixerLibrary mixer{
        &Mix_OpenAudio,        &Mix_CloseAudio,  &Mix_QuerySpec,        &Mix_SetPostMix,     &Mix_HookMusic,
        &Mix_GetMusicHookData, &Mix_HaltChannel, &Mix_AllocateChannels, &Mix_GroupAvailable, &Mix_Volume,
        &Mix_PlayChannel,      &Mix_FreeChunk,   &Mix_LoadWAV_RW,       &Mix_QuickLoad_RAW};
    return &mixer;
}

#else

// The name the build linked against before the game loaded the library itself.
constexpr const char* kLibraryName = "libSDL2_mixer-2.0.so.0";

const MixerLibrary* Load() {
    // Kept loaded for the rest of the process, with its symbols to itself.
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // dlerror may return null, which must not reach the %s below.
        const char* reason = dlerror();
        std::fprintf(stderr, "audio: cannot load SDL_mixer, playing nothing: %s\n",
                     reason != nullptr ? reason : "");
        return nullptr;
    }
    static MixerLibrary mixer{};
    // The chain stops at the first lookup that fails, leaving later fields null, so a partly
    // filled table is not handed out.
    const bool found = FindLibrarySymbol(library, "Mix_OpenAudio", mixer.OpenAudio) &&
                       FindLibrarySymbol(library, "Mix_CloseAudio", mixer.CloseAudio) &&
                       FindLibrarySymbol(library, "Mix_QuerySpec", mixer.QuerySpec) &&
                       FindLibrarySymbol(library, "Mix_SetPostMix", mixer.SetPostMix) &&
                       FindLibrarySymbol(library, "Mix_HookMusic", mixer.HookMusic) &&
                       FindLibrarySymbol(library, "Mix_GetMusicHookData", mixer.GetMusicHookData) &&
                       FindLibrarySymbol(library, "Mix_HaltChannel", mixer.HaltChannel) &&
                       FindLibrarySymbol(library, "Mix_AllocateChannels", mixer.AllocateChannels) &&
                       FindLibrarySymbol(library, "Mix_GroupAvailable", mixer.GroupAvailable) &&
                       FindLibrarySymbol(library, "Mix_Volume", mixer.Volume) &&
                       FindLibrarySymbol(library, "Mix_PlayChannel", mixer.PlayChannel) &&
                       FindLibrarySymbol(library, "Mix_FreeChunk", mixer.FreeChunk) &&
                       FindLibrarySymbol(library, "Mix_LoadWAV_RW", mixer.LoadWAV_RW) &&
                       FindLibrarySymbol(library, "Mix_QuickLoad_RAW", mixer.QuickLoad_RAW);
    if (!found) {
        std::fprintf(stderr, "audio: SDL_mixer lacks a function it should have, playing nothing\n");
        return nullptr;
    }
    return &mixer;
}

#endif

// An invalid future means that no load has been asked for yet.
std::shared_future<const MixerLibrary*>& Loading() {
    static std::shared_future<const MixerLibrary*> loading;
    return loading;
}

// Written by Get and not by the worker, so after LoadInBackground alone IfLoaded still returns
// nullptr, even once the library is in memory.
std::atomic<const MixerLibrary*> loaded{nullptr};

}  // namespace

void MixerLibrary::LoadInBackground() {
#ifndef __EMSCRIPTEN__
    if (!Loading().valid()) {
        // A future from an async launch waits for its task when the last copy is destroyed, so a
        // normal exit lets a running load finish.
        Loading() = std::async(std::launch::async, Load).share();
    }
#endif
}

const MixerLibrary* MixerLibrary::Get() {
    if (!Loading().valid()) {
        // Deferred means Load runs inside the get() below, on the calling thread.
        Loading() = std::async(std::launch::deferred, Load).share();
    }
    const MixerLibrary* mixer = Loading().get();
    loaded = mixer;
    return mixer;
}

const MixerLibrary* MixerLibrary::IfLoaded() {
    return loaded;
}

}  // namespace engine
