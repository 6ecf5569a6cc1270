#include "platform/services/Haptics.h"

#include "platform/services/WebHaptics.h"

namespace engine {
namespace {

// A desktop has no motor.
class NoHaptics final : public Haptics {
public:
    void Vibrate(const std::vector<int>&) override {}
};

Haptics* active = nullptr;

}  // namespace

Haptics& Haptics::Current() {
    if (active != nullptr) {
        return *active;
    }
#ifdef __EMSCRIPTEN__
    static WebHaptics page;
    return page;
#else
    static NoHaptics none;
    return none;
#endif
}

void Haptics::Use(Haptics* haptics) {
    active = haptics;
}

}  // namespace engine
