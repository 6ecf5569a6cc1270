/*
 * Supplies what the audio tests share: generated clips to play, ways to wait for the mixer, and a
 * reader for the recordings it leaves. A typical test plays a Tone, polls with WaitUntil, closes
 * the device and passes the same TempPath to ReadWav. The functions are inline because several
 * test sources include this header.
 */
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/audio/AudioClip.h"

namespace audiotest {

/// A sine tone (or a constant level when frequencyHz is 0) of the given length.
inline std::shared_ptr<const engine::AudioClip> Tone(float seconds, float amplitude,
                                                     float frequencyHz = 440.0f, int channels = 1) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "tone";
    clip->channels = channels;
    // The fraction of a frame is dropped: 0.1 s at 44100 Hz gives 4410 frames.
    const int frames = static_cast<int>(seconds * static_cast<float>(clip->sampleRate));
    for (int i = 0; i < frames; ++i) {
        const float x =
            frequencyHz == 0.0f
                ? amplitude
                : amplitude * std::sin(6.2831853f * frequencyHz * static_cast<float>(i) / 44100.0f);
        // Samples are interleaved, and each channel of a frame gets the same value, so a stereo
        // tone holds twice as many samples as frames.
        for (int c = 0; c < channels; ++c) {
            clip->samples.push_back(x);
        }
    }
    return clip;
}

/// Polls until the condition holds, giving the mixer thread real time to run; false once about
/// `seconds` of polling have gone by. A generous bound, not a timing check.
inline bool WaitUntil(const std::function<bool()>& condition, double seconds = 5.0) {
    // The default 5 s gives about 1000 polls 5 ms apart; the extra one keeps at least one poll
    // when seconds is 0.
    const int polls = static_cast<int>(seconds / 0.005) + 1;
    for (int i = 0; i < polls; ++i) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look, since the condition may have come true during the final sleep.
    return condition();
}

// For tests that have no condition to poll, such as checking that something stays unchanged.
inline void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// valid stays false when the file is missing or its header is not recognised, so tests check it
// before the other fields.
struct Wav {
    bool valid = false;
    int format = 0;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::uint32_t riffSize = 0;
    std::uint32_t dataSize = 0;
    std::vector<std::int16_t> samples;
};

// Little-endian: the bytes 44 AC 00 00 in hex give 0xAC44, or 44100. Widening before the shift
// keeps a high top byte out of the sign bit of int.
inline std::uint32_t U32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

/// Reads a canonical 44-byte-header PCM WAV file.
inline Wav ReadWav(const std::string& path) {
    Wav wav;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return wav;
    }
    std::vector<unsigned char> bytes;
    unsigned char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    std::fclose(f);
    // The length is tested first so that the fixed offsets below stay inside the buffer. Finding
    // "data" at byte 36 requires a 16-byte format chunk: 12 + 8 + 16.
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVEfmt ", 8) != 0 || std::memcmp(bytes.data() + 36, "data", 4) != 0) {
        return wav;
    }
    const unsigned char* h = bytes.data();
    wav.riffSize = U32(h + 4);
    wav.format = h[20] | h[21] << 8;
    wav.channels = h[22] | h[23] << 8;
    wav.sampleRate = static_cast<int>(U32(h + 24));
    wav.bitsPerSample = h[34] | h[35] << 8;
    wav.dataSize = U32(h + 40);
    // Takes the smaller of the declared and the actual size, so a wrong header cannot make the
    // loop read past the end; an odd last byte is dropped.
    const std::size_t available = std::min<std::size_t>(wav.dataSize, bytes.size() - 44);
    for (std::size_t i = 0; i + 1 < available; i += 2) {
        wav.samples.push_back(static_cast<std::int16_t>(h[44 + i] | h[45 + i] << 8));
    }
    // Both sizes must match the file exactly: a 144-byte file has to declare 136 and 100. A
    // recording whose header was never completed fails here, although its samples are filled in.
    wav.valid = wav.riffSize == bytes.size() - 8 && wav.dataSize == bytes.size() - 44;
    return wav;
}

/// A path in the temporary folder unique to this process.
inline std::string TempPath(const std::string& name) {
    // The same name gives the same path throughout a process, so tests delete their file before
    // another reuses the name.
    return "/tmp/blockhop_audio_" + std::to_string(::getpid()) + "_" + name;
}

}  // namespace audiotest
