#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"

namespace Quillo {

/// One playable effect or music track, with the count of its plays in flight.
class Sound {
public:
    std::shared_ptr<const engine::AudioClip> clip;
    int simultaneousPlayCount = 0;
};

}  // namespace Quillo
