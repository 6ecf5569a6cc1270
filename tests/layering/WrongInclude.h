#pragma once

// Read by the layering check's own test as if it were a file of game_progress: the progress library
// may not include the game flow.
#include "game/flow/GameManager.h"
#include "platform/core/Component.h"
