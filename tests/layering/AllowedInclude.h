#pragma once

// Read by the layering check's own test as if it were a file of game_progress: only what its row allows.
#include "platform/core/Component.h"
