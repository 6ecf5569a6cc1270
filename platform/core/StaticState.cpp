/*
 * Keeps the reset functions and runs them in registration order.
 */
#include "platform/core/StaticState.h"

#include <vector>

namespace engine {

namespace {
// Built on first use, so static objects elsewhere can register during their own initialization.
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

void StaticState::Register(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
}

void StaticState::ResetAll() {
    for (auto& reset : Resets()) {
        reset();
    }
}

}  // namespace engine
