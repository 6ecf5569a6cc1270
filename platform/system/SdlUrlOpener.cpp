/*
 * Passes the address to SDL and, on a nonzero result, prints it with SDL's reason to stderr.
 */
#include "platform/system/SdlUrlOpener.h"

#include <cstdio>

#include <SDL.h>

namespace engine {

void SdlUrlOpener::Open(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        std::fprintf(stderr, "system: could not open %s: %s\n", url.c_str(), SDL_GetError());
    }
}

}  // namespace engine
