// libFuzzer target: any bytes as a replay's code or link, as its binary form, and as the body of a
// binary form sealed with the checksum that fits (so that damage gets past the checksum). Each gets a
// replay or a plain reason, never a crash (the sanitizers watch every read); what decodes encodes
// back to the same bytes and decodes again to the same replay, so one replay has one code.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "game/replay/ReplayCode.h"
#include "tests/fuzz/SealedReplay.h"

namespace {

void CheckBytes(std::string_view bytes) {
    std::string reason;
    if (const std::optional<Replay> replay = DecodeReplayBytes(bytes, reason)) {
        if (EncodeReplayBytes(*replay) != bytes) {
            std::abort();
        }
    } else if (reason.empty()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string reason;
    if (const std::optional<Replay> replay = DecodeReplayCode(input, reason)) {
        std::string again;
        const std::optional<Replay> decoded = DecodeReplayCode(EncodeReplayCode(*replay), again);
        if (!decoded || !(*decoded == *replay)) {
            std::abort();
        }
    } else if (reason.empty()) {
        std::abort();
    }
    CheckBytes(input);
    CheckBytes(SealedReplay(input));
    return 0;
}
