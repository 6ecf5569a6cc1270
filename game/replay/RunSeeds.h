#pragma once

// The seed of each run lives with the game flow, which starts the runs.
#include "game/flow/RunSeeds.h"
