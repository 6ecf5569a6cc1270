#include "platform/services/WebHaptics.h"

#include <emscripten/emscripten.h>

namespace engine {
namespace {

// clang-format off
EM_JS(void, VibratePage, (const int* pattern, int count), {
    if (typeof navigator === 'undefined' || typeof navigator.vibrate !== 'function') {
        return;
    }
    var steps = [];
    for (var i = 0; i < count; ++i) {
        steps.push(HEAP32[(pattern >> 2) + i]);
    }
    // A browser may refuse before the first tap of the page; that is no fault of the game's.
    try {
        navigator.vibrate(steps);
    } catch (error) {
    }
});
// clang-format on

}  // namespace

void WebHaptics::Vibrate(const std::vector<int>& pattern) {
    VibratePage(pattern.data(), static_cast<int>(pattern.size()));
}

}  // namespace engine
