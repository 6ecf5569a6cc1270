#include "platform/net/HttpPoster.h"

#include "platform/core/StaticState.h"

// The one place that picks the platform's poster.
#ifdef __EMSCRIPTEN__
#include "platform/net/WebHttpPoster.h"
#else
#include "platform/net/CurlHttpPoster.h"
#endif

namespace engine {

namespace {

HttpPoster* active = nullptr;

const bool resettable = [] {
    StaticState::Register([] { active = nullptr; });
    return true;
}();

HttpPoster& PlatformPoster() {
#ifdef __EMSCRIPTEN__
    return WebHttpPoster::Default();
#else
    return CurlHttpPoster::Default();
#endif
}

}  // namespace

HttpPoster& HttpPoster::Current() {
    return active != nullptr ? *active : PlatformPoster();
}

void HttpPoster::Use(HttpPoster* poster) {
    (void)resettable;
    active = poster;
}

}  // namespace engine
