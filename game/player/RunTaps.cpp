/*
 * Holds either one pending player tap or a script of ticks, and hands them out through TakeDue.
 */
#include "game/player/RunTaps.h"

#include <utility>

#include "platform/core/StaticState.h"

namespace {
struct TapState {
    bool pending = false;
    bool scripted = false;
    std::vector<std::uint32_t> script;
    std::size_t next = 0;
};

TapState& State() {
    static TapState state = [] {
        // The handler calls State() itself, so it must run only after this initialisation has
        // finished.
        engine::StaticState::Register([] { State() = TapState{}; });
        return TapState{};
    }();
    return state;
}
}  // namespace

void RunTaps::Tap() {
    if (!State().scripted) {
        State().pending = true;
    }
}

void RunTaps::PlayScript(std::vector<std::uint32_t> ticks) {
    TapState& state = State();
    state.scripted = true;
    state.script = std::move(ticks);
    state.next = 0;
    state.pending = false;
}

void RunTaps::StopScript() {
    State() = TapState{};
}

bool RunTaps::Scripted() {
    return State().scripted;
}

// Keeps the script but rewinds it, so the next run plays it from the start.
void RunTaps::Clear() {
    TapState& state = State();
    state.pending = false;
    state.next = 0;
}

bool RunTaps::TakeDue(std::uint32_t tick) {
    TapState& state = State();
    bool due = false;
    if (state.scripted) {
        // Passes every entry up to `tick`. With {3, 5, 5}, a first call at 5 drops the missed 3
        // and reports one tap for both fives.
        while (state.next < state.script.size() && state.script[state.next] <= tick) {
            due = due || state.script[state.next] == tick;
            ++state.next;
        }
    } else {
        due = std::exchange(state.pending, false);
    }
    if (due) {
        Taken.Raise(tick);
    }
    return due;
}
