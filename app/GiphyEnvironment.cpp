/*
 * Starts from the uploader's current settings and replaces only what the environment provides, so
 * the rest stays as it was.
 */
#include "app/GiphyEnvironment.h"

#include <cstdlib>

#include "platform/net/GiphyUploader.h"

void ConfigureGiphyFromEnvironment() {
    engine::GiphyUploadSettings settings = engine::GiphyUploader::Settings();
    if (const char* key = std::getenv("BLOCKHOP_GIPHY_API_KEY"); key != nullptr) {
        settings.apiKey = key;
    }
    // An endpoint that is set but empty counts as unset.
    if (const char* url = std::getenv("BLOCKHOP_GIPHY_UPLOAD_URL"); url != nullptr && *url != '\0') {
        settings.uploadUrl = url;
    }
    engine::GiphyUploader::Configure(settings);
}
