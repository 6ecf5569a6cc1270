// libFuzzer target: any bytes as a replay's binary form without its checksum, sealed with the checksum
// that fits, so that damaged contents (taps, ticks, versions, claims) get past it to the
// decoder's checks and to the verifier, which plays whatever decodes. Each ends in a verdict, valid or
// with a reason, as one line of JSON: never a crash, a hang or a run past its claim. The same bytes
// as a code go to the verifier too.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "game/replay/ReplayCode.h"
#include "game/replay/ReplayVerifier.h"
#include "tests/fuzz/SealedReplay.h"

namespace {

void CheckVerdict(const ReplayVerdict& verdict) {
    const std::string json = ReplayVerdictJson(verdict);
    if ((!verdict.valid && verdict.reason.empty()) || json.find('\n') != std::string::npos) {
        std::abort();
    }
    if (verdict.valid && !(verdict.simulated == verdict.replay.claimed)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string reason;
    if (const std::optional<Replay> replay = DecodeReplayBytes(SealedReplay(input), reason)) {
        CheckVerdict(VerifyReplay(*replay));
    } else if (reason.empty()) {
        std::abort();
    }
    CheckVerdict(VerifyReplayCode(input));
    return 0;
}
