/*
 * Adds the clock difference between a Scope's construction and destruction to its slot, indexed 0
 * to 15.
 */
#pragma once
// PROBE (temporary, never committed)
#include "platform/core/FrameTimings.h"
namespace probe {
inline double slots[16];
inline long long frame = 1;
struct Scope {
    int s; double t;
    explicit Scope(int slot) : s(slot), t(engine::FramePhaseClock::ThreadSeconds()) {}
    ~Scope() { slots[s] += engine::FramePhaseClock::ThreadSeconds() - t; }
};
}
