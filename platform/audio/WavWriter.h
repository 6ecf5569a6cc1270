#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// How a WAV file's samples are stored.
enum class WavSamples { Pcm16, Float32 };

constexpr std::size_t kWavHeaderBytes = 44;

/// The RIFF/WAVE header of `dataBytes` bytes of interleaved samples.
std::array<unsigned char, kWavHeaderBytes> WavHeader(WavSamples samples, int sampleRate, int channels,
                                                     std::uint32_t dataBytes);
/// A whole 32-bit float WAV file in memory: the header, then the samples clamped to -1..1 (anything not
/// finite as silence).
std::vector<unsigned char> FloatWavImage(const std::vector<float>& samples, int sampleRate, int channels);

/// Streams 16-bit PCM frames into a RIFF/WAVE file; the header always describes what was written so far
/// once Close or Flush has run. Every write is checked: when the disk refuses one (full, an I/O error),
/// recording stops with one log line naming the file and the reason, the file is cut back to the whole
/// frames that were written and its header says so.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    /// Creates (or truncates) the file and writes its header; false and one log line when it cannot.
    bool Open(const std::string& path, int sampleRate, int channels);
    /// Appends interleaved samples (a whole number of frames).
    void Write(const std::int16_t* samples, std::size_t count);
    /// Rewrites the header sizes, so the file is valid even if the process ends later.
    void Flush();
    /// Finalises the header and closes the file; safe to call when not open.
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    /// True once opening, a write or the close failed: the recording is incomplete.
    bool Failed() const { return failed_; }

private:
    bool WriteHeader(long offset);
    void Stop(const std::string& why, int error);

    std::string path_;
    int fd_ = -1;
    int sampleRate_ = 0;
    int channels_ = 0;
    std::uint32_t dataBytes_ = 0;
    bool failed_ = false;
};

}  // namespace engine
