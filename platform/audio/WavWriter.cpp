#include "platform/audio/WavWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace engine {

namespace {

void PutU32(unsigned char* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
    }
}

void PutU16(unsigned char* out, std::uint16_t v) {
    out[0] = static_cast<unsigned char>(v & 0xFF);
    out[1] = static_cast<unsigned char>(v >> 8);
}

constexpr std::uint32_t kHeaderBytes = 44;

}  // namespace

WavWriter::~WavWriter() {
    Close();
}

bool WavWriter::Open(const std::string& path, int sampleRate, int channels) {
    Close();
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        std::fprintf(stderr, "audio: cannot write the recording '%s': %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    sampleRate_ = sampleRate;
    channels_ = channels;
    dataBytes_ = 0;
    WriteHeader();
    return true;
}

void WavWriter::Write(const std::int16_t* samples, std::size_t count) {
    if (file_ == nullptr) {
        return;
    }
    const std::size_t bytes = count * sizeof(std::int16_t);
    // RIFF sizes are 32-bit: stop recording rather than write a header that lies.
    if (bytes > std::numeric_limits<std::uint32_t>::max() - kHeaderBytes - dataBytes_) {
        return;
    }
    unsigned char buffer[2 * 1024];
    std::size_t done = 0;
    while (done < count) {
        const std::size_t n = std::min<std::size_t>(count - done, sizeof(buffer) / 2);
        for (std::size_t i = 0; i < n; ++i) {
            PutU16(buffer + 2 * i, static_cast<std::uint16_t>(samples[done + i]));
        }
        std::fwrite(buffer, 2, n, file_);
        done += n;
    }
    dataBytes_ += static_cast<std::uint32_t>(bytes);
}

void WavWriter::Flush() {
    if (file_ == nullptr) {
        return;
    }
    const long end = std::ftell(file_);
    WriteHeader();
    std::fseek(file_, end, SEEK_SET);
    std::fflush(file_);
}

void WavWriter::Close() {
    if (file_ == nullptr) {
        return;
    }
    WriteHeader();
    std::fclose(file_);
    file_ = nullptr;
}

void WavWriter::WriteHeader() {
    unsigned char h[kHeaderBytes];
    const auto blockAlign = static_cast<std::uint16_t>(channels_ * 2);
    std::memcpy(h, "RIFF", 4);
    PutU32(h + 4, kHeaderBytes - 8 + dataBytes_);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    PutU32(h + 16, 16);
    PutU16(h + 20, 1);  // integer PCM
    PutU16(h + 22, static_cast<std::uint16_t>(channels_));
    PutU32(h + 24, static_cast<std::uint32_t>(sampleRate_));
    PutU32(h + 28, static_cast<std::uint32_t>(sampleRate_) * blockAlign);
    PutU16(h + 32, blockAlign);
    PutU16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    PutU32(h + 40, dataBytes_);
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof(h), file_);
}

}  // namespace engine
