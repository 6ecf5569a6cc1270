#pragma once

#include <string>

namespace engine {

/// How the process's audio device is opened.
struct AudioDeviceSettings {
    /// Skip the real device and mix on SDL's dummy driver (real-time pace, no sound).
    bool forceDummy = false;
    /// When set, everything the mixer outputs is recorded into this 16-bit PCM WAV file.
    std::string wavOutPath;
};

/// The one SDL audio device and SDL2_mixer instance of the process. Playback objects do nothing
/// while it is closed.
class AudioDevice {
public:
    /// Starts loading the sound library on a worker, for a device opened soon after (main thread).
    static void PrepareInBackground();
    /// Opens the device, falling back to the dummy driver when no real device opens; true if open.
    /// Does nothing (and returns true) when already open.
    static bool Open(const AudioDeviceSettings& settings);
    /// Stops all mixing and finalises the recording, without waiting for the device to let go: it stays
    /// held, silent, until Close, the next Open or the end of the process (which is then not delayed).
    /// Safe when not open; runs at exit too.
    static void Finish();
    /// Finish, then releases the device.
    static void Close();
    static bool IsOpen();
    /// Holds all playback where it is (the app went to the background) or lets it go on; the recording,
    /// if any, pauses with it. Safe when not open.
    static void SetPaused(bool paused);
    static bool IsPaused();
    /// True when a recording was asked for and could not be written completely (reported when it failed).
    static bool RecordingFailed();
    /// Changes on every successful Open, so sound data converted for an earlier device can be redone.
    static int Generation();
};

}  // namespace engine
