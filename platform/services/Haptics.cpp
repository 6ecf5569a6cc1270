/*
 * Picks the vibration device that the whole program shares: a function-local static built on first
 * use, the page's vibration under Emscripten and a silent one elsewhere, until `Use` puts another
 * in its place.
 */
#include "platform/services/Haptics.h"

#include "platform/core/Seam.h"
#include "platform/services/WebHaptics.h"

namespace engine {
namespace {

// A desktop has no motor.
class NoHaptics final : public Haptics {
public:
    void Vibrate(const std::vector<int>&) override {}
};

Haptics& PlatformHaptics() {
#ifdef __EMSCRIPTEN__
    static WebHaptics page;
    return page;
#else
    static NoHaptics none;
    return none;
#endif
}

Seam<Haptics> seam{&PlatformHaptics};

}  // namespace

Haptics& Haptics::Current() {
    return seam.Current();
}

void Haptics::Use(Haptics* haptics) {
    seam.Use(haptics);
}

}  // namespace engine
