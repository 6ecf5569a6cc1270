#pragma once

#include "platform/core/Component.h"

namespace engine {

/// A modal: ends the search for a press target. Presses on it (or, with `fullCanvas`, anywhere on its
/// canvas) reach neither the widgets drawn before it nor the game.
class UiBlocker : public ComponentOf<UiBlocker> {
public:
    /// Block the whole canvas rather than only this object's rectangle.
    bool fullCanvas = true;
    /// How many presses it took (for tools and tests).
    int BlockedCount() const { return blocked_; }
    /// Called by UiSystem when it takes a press.
    void CountBlocked() { ++blocked_; }

private:
    int blocked_ = 0;
};

}  // namespace engine
