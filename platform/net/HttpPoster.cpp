/*
 * Hands out one current poster for the whole program: unless Use has set another, the seam turns
 * to PlatformPoster, where the build's macro decides between browser and libcurl.
 */
#include "platform/net/HttpPoster.h"

#include "platform/core/Seam.h"

// The one place that picks the platform's poster.
#ifdef __EMSCRIPTEN__
#include "platform/net/WebHttpPoster.h"
#else
#include "platform/net/CurlHttpPoster.h"
#endif

namespace engine {

namespace {

HttpPoster& PlatformPoster() {
#ifdef __EMSCRIPTEN__
    return WebHttpPoster::Default();
#else
    return CurlHttpPoster::Default();
#endif
}

Seam<HttpPoster> seam{&PlatformPoster};

}  // namespace

HttpPoster& HttpPoster::Current() {
    return seam.Current();
}

void HttpPoster::Use(HttpPoster* poster) {
    seam.Use(poster);
}

}  // namespace engine
