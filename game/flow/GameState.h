#pragma once

#include <cstdint>

/// State of the run. Only Prepare, Playing and GameOver are ever entered.
enum class GameState : std::int32_t {
    Prepare = 0,
    Playing = 1,
    Paused = 2,
    PreGameOver = 3,
    GameOver = 4,
};
