/*
 * Forwards each static call to `Runtime::Current()` and keeps no state of its own, so a runtime
 * must exist before any of them is called.
 */
#include "platform/core/Time.h"

#include "platform/core/Runtime.h"

namespace engine {

float Time::DeltaTime() {
    return Runtime::Current().DeltaTime();
}
// Reads the fixed clock inside a physics step and the frame clock outside it, so values taken in
// the two places of one frame can differ.
double Time::GameTime() {
    return Runtime::Current().GameTime();
}
float Time::FixedDeltaTime() {
    return Runtime::Current().FixedDeltaTime();
}
float Time::UnscaledDeltaTime() {
    return Runtime::Current().UnscaledDeltaTime();
}
float Time::TimeScale() {
    return Runtime::Current().TimeScale();
}
void Time::SetTimeScale(float scale) {
    Runtime::Current().SetTimeScale(scale);
}
std::uint64_t Time::FrameCount() {
    return Runtime::Current().FrameCount();
}

std::uint64_t Time::FixedStepCount() {
    return Runtime::Current().FixedStepCount();
}

bool Time::InFixedStep() {
    return Runtime::Current().InFixedStep();
}

int Application::TargetFrameRate() {
    return Runtime::Current().TargetFrameRate();
}
void Application::SetTargetFrameRate(int rate) {
    Runtime::Current().SetTargetFrameRate(rate);
}
bool Application::IsFocused() {
    return Runtime::Current().IsFocused();
}

}  // namespace engine
