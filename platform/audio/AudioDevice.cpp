#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/audio/MasterLimiter.h"
#include "platform/audio/MixerLibrary.h"
#include "platform/audio/WavWriter.h"

namespace engine {

namespace {

// Only reached while a device is open, so the library is loaded.
const MixerLibrary& Mixer() {
    return *MixerLibrary::IfLoaded();
}

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
// ~23 ms at 44.1 kHz: short enough for tap feedback, long enough for slow devices.
constexpr int kBufferFrames = 1024;
// Rewrite the recording's header about once a second so an unexpected exit still leaves a valid file.
constexpr int kFlushEveryFrames = kFrequency;

bool open = false;
// After Finish: the device is silent but still held, until Close or the end of the process.
bool held = false;
bool paused = false;
// SDL numbers its open devices from 1, and SDL_mixer does not say which one it opened.
constexpr SDL_AudioDeviceID kLastDeviceId = 16;
bool closeRegisteredAtExit = false;
int generation = 0;
WavWriter recorder;
int recordedSinceFlush = 0;
int deviceChannels = kChannels;
bool recording = false;
std::vector<std::int16_t> recordBuffer;

// Runs on the audio thread after all channels and the music are mixed, before the device plays them.
void MasterPostMix(void*, Uint8* stream, int len) {
    // The device was opened as native float, which SDL_mixer sums without clipping; only frequency and
    // channels may differ.
    auto* samples = reinterpret_cast<float*>(stream);
    const auto count = static_cast<std::size_t>(len) / sizeof(float);
    MasterLimiter::Process(samples, count);
    if (!recording) {
        return;
    }
    recordBuffer.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        // As the device does: anything past full scale would clip there.
        recordBuffer[i] =
            static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    }
    recorder.Write(recordBuffer.data(), count);
    recordedSinceFlush += static_cast<int>(count) / deviceChannels;
    if (recordedSinceFlush >= kFlushEveryFrames) {
        recorder.Flush();
        recordedSinceFlush = 0;
    }
}

bool OpenMixer() {
    const MixerLibrary* mixer = MixerLibrary::Get();
    if (mixer == nullptr || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    if (mixer->OpenAudio(kFrequency, AUDIO_F32SYS, kChannels, kBufferFrames) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// Whether this machine could have a sound output at all. With none, trying the real drivers only costs
// time: a failed ALSA attempt waits about 100 ms for its device watcher to stop before the dummy can open.
bool MayHaveSoundOutput() {
#ifdef __linux__
    if (std::getenv("SDL_AUDIODRIVER") != nullptr || std::getenv("PULSE_SERVER") != nullptr) {
        return true;
    }
    std::error_code ignored;
    if (std::filesystem::exists("/dev/snd", ignored)) {
        return true;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr) {
        return true;  // a session without the usual layout: let SDL look
    }
    const std::filesystem::path folder(runtime);
    return std::filesystem::exists(folder / "pulse" / "native", ignored) ||
           std::filesystem::exists(folder / "pipewire-0", ignored);
#else
    return true;
#endif
}

bool OpenDummy() {
    // Override priority: an SDL_AUDIODRIVER variable naming the failed driver would otherwise win.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool opened = OpenMixer();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return opened;
}

}  // namespace

void AudioDevice::PrepareInBackground() {
    MixerLibrary::LoadInBackground();
}

bool AudioDevice::Open(const AudioDeviceSettings& settings) {
    if (open) {
        return true;
    }
    Close();
    const bool opened =
        settings.forceDummy || !MayHaveSoundOutput() ? OpenDummy() : (OpenMixer() || OpenDummy());
    if (!opened) {
        std::fprintf(stderr, "audio: cannot open an audio device, playing nothing: %s\n", SDL_GetError());
        return false;
    }
    open = true;
    ++generation;
    // A recording must be finalised even when the program returns from main without closing.
    if (!closeRegisteredAtExit) {
        std::atexit(AudioDevice::Finish);
        closeRegisteredAtExit = true;
    }
    int frequency = 0;
    Uint16 format = 0;
    Mixer().QuerySpec(&frequency, &format, &deviceChannels);
    recording = !settings.wavOutPath.empty() && recorder.Open(settings.wavOutPath, frequency, deviceChannels);
    recordedSinceFlush = 0;
    // Sized for the largest buffer up front, so the audio thread does not allocate.
    recordBuffer.reserve(static_cast<std::size_t>(kBufferFrames) * 4 *
                         static_cast<std::size_t>(deviceChannels));
    Mixer().SetPostMix(MasterPostMix, nullptr);
    if (paused) {
        SetPaused(true);
    }
    return true;
}

void AudioDevice::Finish() {
    if (!open) {
        return;
    }
    // Removing the callback takes the audio lock, so no recording runs after this line.
    Mixer().SetPostMix(nullptr, nullptr);
    recorder.Close();
    recording = false;
    Mixer().HaltChannel(-1);
    // SDL_mixer would keep calling a music hook after a reopen; outputs hook in again when they play.
    Mixer().HookMusic(nullptr, nullptr);
    open = false;
    held = true;
}

void AudioDevice::SetPaused(bool pause) {
    paused = pause;
    if (!open) {
        return;
    }
    for (SDL_AudioDeviceID id = 1; id <= kLastDeviceId; ++id) {
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) {
            SDL_PauseAudioDevice(id, pause ? 1 : 0);
        }
    }
}

bool AudioDevice::IsPaused() {
    return paused;
}

void AudioDevice::Close() {
    Finish();
    if (!held) {
        return;
    }
    // Waits for the audio thread to notice, up to two buffers (about 46 ms).
    Mixer().CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    held = false;
}

bool AudioDevice::RecordingFailed() {
    return recorder.Failed();
}

bool AudioDevice::IsOpen() {
    return open;
}

int AudioDevice::Generation() {
    return generation;
}

}  // namespace engine
