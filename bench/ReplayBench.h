#pragma once

/// The replay the verifier's benchmark plays: a 45-point run of the bot, 1,111 ticks long.
extern const char* const kFortyFivePointRun;
inline constexpr int kFortyFivePointTicks = 1111;
