// The browser build's verifier: the run's own simulation, without window, renderer, sound or UI, as a
// module of its own beside the page (verifier.js, verifier.wasm) that a page, a worker or node loads to
// play a replay again and check what it claims. It has no main: the caller asks, one replay at a time
// (the engine keeps one runtime per module).
#include <emscripten/emscripten.h>

#include <string>

#include "game/replay/ReplayVerifier.h"

/// Plays the replay of `codeOrLink` (a code, or a link ending in #r=CODE or #c=CODE) again and answers
/// the verdict as the one line of JSON `blockhop verify` prints. The text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* blockhop_verify(const char* codeOrLink) {
    static std::string verdict;
    verdict = ReplayVerdictJson(VerifyReplayCode(codeOrLink));
    return verdict.c_str();
}
