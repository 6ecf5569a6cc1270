#pragma once

#include <SDL_mixer.h>

namespace engine {

/// SDL_mixer's functions, from the library loaded when first wanted rather than with the game: it and
/// the decoders and sound-server libraries it pulls in cost milliseconds at every start, headless runs
/// that never play a sound included. The browser build, which links it, takes the functions directly.
struct MixerLibrary {
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_QuerySpec) QuerySpec;
    decltype(&Mix_SetPostMix) SetPostMix;
    decltype(&Mix_HookMusic) HookMusic;
    decltype(&Mix_GetMusicHookData) GetMusicHookData;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_GroupAvailable) GroupAvailable;
    decltype(&Mix_Volume) Volume;
    decltype(&Mix_PlayChannel) PlayChannel;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW;

    /// Starts loading the library on a worker, for a device opened soon after.
    static void LoadInBackground();
    /// The library, loaded once (waiting for a load in the background) and kept; nullptr, with one
    /// log line, when it cannot be loaded.
    static const MixerLibrary* Get();
    /// The library if it is loaded already, without loading it.
    static const MixerLibrary* IfLoaded();
};

}  // namespace engine
