#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace engine {

/// Streams 16-bit PCM frames into a RIFF/WAVE file; the header always describes what was written so far
/// once Close or Flush has run.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    /// Creates (or truncates) the file; false and one log line when it cannot be opened.
    bool Open(const std::string& path, int sampleRate, int channels);
    /// Appends interleaved samples (a whole number of frames).
    void Write(const std::int16_t* samples, std::size_t count);
    /// Rewrites the header sizes and flushes, so the file is valid even if the process ends later.
    void Flush();
    /// Finalises the header and closes the file; safe to call when not open.
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

private:
    void WriteHeader();

    std::FILE* file_ = nullptr;
    int sampleRate_ = 0;
    int channels_ = 0;
    std::uint32_t dataBytes_ = 0;
};

}  // namespace engine
