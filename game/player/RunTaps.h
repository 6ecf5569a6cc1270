#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Event.h"

/// The run's taps as the game's own events: each takes effect at the start of one physics step of the
/// run (its tick), so a run's taps are a list of ticks whatever the screen, the camera or the frame rate.
/// A player's tap takes effect on the next tick; a replay's script gives them instead.
class RunTaps {
public:
    /// The player's tap, heard between ticks; ignored while a script plays.
    static void Tap();
    /// Plays `ticks` (ascending) as the run's taps; the player's own taps are ignored until `StopScript`.
    static void PlayScript(std::vector<std::uint32_t> ticks);
    static void StopScript();
    static bool Scripted();
    /// Forgets taps not yet taken (a run starting, a run ending).
    static void Clear();
    /// Whether a tap takes effect at `tick`; called once at the start of each of the run's ticks.
    /// Raises `Taken` for a tap that does.
    static bool TakeDue(std::uint32_t tick);

    /// A tap took effect at this tick of the run.
    static inline engine::Event<std::uint32_t> Taken{true};
};
