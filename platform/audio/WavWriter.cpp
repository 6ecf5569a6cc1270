#include "platform/audio/WavWriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace {

void PutU32(unsigned char* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        // Shifting puts the low byte first whatever the host's byte order: 0x01020304 is stored as
        // 04 03 02 01.
        out[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
    }
}

void PutU16(unsigned char* out, std::uint16_t v) {
    out[0] = static_cast<unsigned char>(v & 0xFF);
    out[1] = static_cast<unsigned char>(v >> 8);
}

constexpr auto kHeaderBytes = static_cast<std::uint32_t>(kWavHeaderBytes);

// Writes all of `bytes` at the current position or at `offset` (>= 0); the count actually written goes to
// `done`.
bool WriteAll(int fd, const unsigned char* bytes, std::size_t size, off_t offset, std::size_t& done) {
    done = 0;
    while (done < size) {
        const ssize_t n = offset >= 0
                              ? ::pwrite(fd, bytes + done, size - done, offset + static_cast<off_t>(done))
                              : ::write(fd, bytes + done, size - done);
        // A signal arrived before any byte was transferred, so the same range is tried again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                // A return of zero does not set errno, so a reason is supplied for the caller's
                // log line.
                errno = ENOSPC;
            }
            return false;
        }
        // The system may accept only part of a request; the next pass continues after that part.
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::array<unsigned char, kWavHeaderBytes> WavHeader(WavSamples samples, int sampleRate, int channels,
                                                     std::uint32_t dataBytes) {
    const std::uint16_t sampleBytes = samples == WavSamples::Float32 ? 4 : 2;
    const auto blockAlign = static_cast<std::uint16_t>(channels * sampleBytes);
    std::array<unsigned char, kWavHeaderBytes> h{};
    std::memcpy(h.data(), "RIFF", 4);
    PutU32(h.data() + 4, kHeaderBytes - 8 + dataBytes);
    std::memcpy(h.data() + 8, "WAVEfmt ", 8);
    PutU32(h.data() + 16, 16);
    PutU16(h.data() + 20, samples == WavSamples::Float32 ? 3 : 1);  // IEEE float or integer PCM
    PutU16(h.data() + 22, static_cast<std::uint16_t>(channels));
    PutU32(h.data() + 24, static_cast<std::uint32_t>(sampleRate));
    PutU32(h.data() + 28, static_cast<std::uint32_t>(sampleRate) * blockAlign);
    PutU16(h.data() + 32, blockAlign);
    PutU16(h.data() + 34, static_cast<std::uint16_t>(sampleBytes * 8));
    std::memcpy(h.data() + 36, "data", 4);
    PutU32(h.data() + 40, dataBytes);
    return h;
}

std::vector<unsigned char> FloatWavImage(const std::vector<float>& samples, int sampleRate, int channels) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 4);
    const auto header = WavHeader(WavSamples::Float32, sampleRate, channels, dataBytes);
    std::vector<unsigned char> out(header.begin(), header.end());
    out.resize(kWavHeaderBytes + dataBytes);
    unsigned char* at = out.data() + kWavHeaderBytes;
    for (const float sample : samples) {
        const float clamped = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
        std::uint32_t bits = 0;
        std::memcpy(&bits, &clamped, 4);
        PutU32(at, bits);
        at += 4;
    }
    return out;
}

WavWriter::~WavWriter() {
    Close();
}

bool WavWriter::Open(const std::string& path, int sampleRate, int channels) {
    // An earlier recording is finished first, while path_ and the format fields still describe it.
    Close();
    path_ = path;
    failed_ = false;
    sampleRate_ = sampleRate;
    channels_ = channels;
    dataBytes_ = 0;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        Stop("cannot be written", errno);
        return false;
    }
    // Written in sequence, so that the samples follow it; later rewrites go back to offset 0.
    if (!WriteHeader(-1)) {
        Stop("cannot be written", errno);
        return false;
    }
    return true;
}

void WavWriter::Write(const std::int16_t* samples, std::size_t count) {
    if (fd_ < 0) {
        return;
    }
    const std::size_t bytes = count * sizeof(std::int16_t);
    // RIFF sizes are 32-bit: stop recording rather than write a header that lies.
    if (bytes > std::numeric_limits<std::uint32_t>::max() - kHeaderBytes - dataBytes_) {
        return;
    }
    // Samples are converted in blocks of 1024, so 2500 samples take passes of 1024, 1024 and 452.
    unsigned char buffer[2 * 1024];
    std::size_t done = 0;
    while (done < count) {
        const std::size_t n = std::min<std::size_t>(count - done, sizeof(buffer) / 2);
        for (std::size_t i = 0; i < n; ++i) {
            PutU16(buffer + 2 * i, static_cast<std::uint16_t>(samples[done + i]));
        }
        std::size_t written = 0;
        const bool ok = WriteAll(fd_, buffer, 2 * n, -1, written);
        // Counted before the result is checked: a failed call may have written part of the block,
        // and Stop trims from the true count.
        dataBytes_ += static_cast<std::uint32_t>(written);
        if (!ok) {
            Stop("stopped recording", errno);
            return;
        }
        done += n;
    }
}

void WavWriter::Flush() {
    if (fd_ >= 0 && !WriteHeader(0)) {
        Stop("stopped recording", errno);
    }
}

void WavWriter::Close() {
    if (fd_ < 0) {
        return;
    }
    const bool header = WriteHeader(0);
    // Saved at once because close may overwrite errno. If both steps fail, the header's error is
    // the one reported.
    const int error = errno;
    const bool closed = ::close(fd_) == 0;
    const int closeError = errno;
    fd_ = -1;
    if (!header || !closed) {
        failed_ = true;
        std::fprintf(stderr, "audio: the recording %s is incomplete: %s\n", path_.c_str(),
                     std::strerror(header ? closeError : error));
    }
}

void WavWriter::Stop(const std::string& why, int error) {
    failed_ = true;
    // At least 1, because the value is used as a divisor even when there are no channels.
    const int frameBytes = std::max(1, channels_ * 2);
    const double seconds =
        sampleRate_ > 0 ? static_cast<double>(dataBytes_ / frameBytes) / static_cast<double>(sampleRate_)
                        : 0.0;
    if (fd_ < 0) {
        std::fprintf(stderr, "audio: the recording %s %s: %s\n", path_.c_str(), why.c_str(),
                     std::strerror(error));
        return;
    }
    std::fprintf(stderr, "audio: the recording %s %s: %s; it holds the first %.1f s\n", path_.c_str(),
                 why.c_str(), std::strerror(error), seconds);
    // Only whole frames, and a header that counts exactly them.
    dataBytes_ -= dataBytes_ % static_cast<std::uint32_t>(frameBytes);
    // With two channels and 10 bytes written, 2 are dropped, leaving 8 bytes of samples and a file
    // of 52.
    if (::ftruncate(fd_, static_cast<off_t>(kHeaderBytes + dataBytes_)) == 0) {
        WriteHeader(0);
    }
    ::close(fd_);
    fd_ = -1;
}

bool WavWriter::WriteHeader(long offset) {
    const auto h = WavHeader(WavSamples::Pcm16, sampleRate_, channels_, dataBytes_);
    std::size_t written = 0;
    return WriteAll(fd_, h.data(), h.size(), offset, written);
}

}  // namespace engine
