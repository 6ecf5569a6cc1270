#pragma once

#include "platform/services/Haptics.h"

namespace engine {

/// Vibration in a web build: the page's `navigator.vibrate`, where the browser has it (Android's
/// browsers; not iOS Safari or a desktop).
class WebHaptics final : public Haptics {
public:
    void Vibrate(const std::vector<int>& pattern) override;
};

}  // namespace engine
