#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

/// Spins and bobs a waiting coin; `GoUp` flies it away and parks it under the wallet. It moves a body
/// the player meets, so it moves on physics steps, never on frames.
class CoinController : public engine::ComponentOf<CoinController> {
public:
    /// Ends the bobbing.
    bool stop = false;

    void Start() override;
    void GoUp();

private:
    void SetHeight(float y);
    engine::Routine Rotate();
    engine::Routine Bounce();
    engine::Routine Up();
};
