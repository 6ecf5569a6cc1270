#pragma once

#include <functional>
#include <string>

namespace engine {

/// What is uploaded and how it is described.
struct GiphyUploadParameters {
    /// The GIF file to send (the service takes up to 100 MB).
    std::string localImagePath;
    /// Comma-separated tags.
    std::string tags;
    /// Sent only when not empty.
    std::string sourceImageUrl;
    /// Sent only when not empty.
    std::string sourcePostUrl;
    bool isHidden = false;
};

/// What an upload reports, always on the main thread in a frame's per-frame step: progress
/// (0..1) any number of times, then exactly one of completed and failed.
struct GiphyUploadCallbacks {
    std::function<void(float progress)> progress;
    /// The address of the uploaded GIF's page, https://giphy.com/gifs/<id>.
    std::function<void(const std::string& url)> completed;
    /// A short readable reason ("HTTP 403: Forbidden", "the upload timed out").
    std::function<void(const std::string& error)> failed;
};

/// Where and how uploads go.
struct GiphyUploadSettings {
    /// The upload endpoint.
    std::string uploadUrl = "https://upload.giphy.com/v1/gifs";
    /// The key this installation carries, for uploads without account credentials (the program
    /// passes in its environment's). Blockhop ships none.
    std::string apiKey;
    /// Giving up on a connection that is not made within this long.
    long connectTimeoutMs = 10000;
    /// Giving up when no byte has moved either way for this long (a stalled upload or reply).
    long stallTimeoutMs = 20000;
    /// Giving up when the whole upload has not ended within this long, however it moves.
    long totalTimeoutMs = 120000;
    /// Giving up when fewer bytes a second than this have moved, on average, over `minSpeedSeconds`
    /// seconds (0: no minimum). Each of these limits ends the upload as "the upload timed out".
    long minBytesPerSecond = 2048;
    long minSpeedSeconds = 15;
};

/// Uploads GIFs to Giphy as a multipart form through `HttpPoster` (libcurl on the desktop, the
/// browser's requests on the web). The API key is sent in the body only: it is never logged, and
/// any text of the service's that echoes it is cut out of errors.
class GiphyUploader {
public:
    /// The upload without account credentials: the key is the configured `apiKey`; without one the
    /// upload fails at once with "no Giphy API key is set".
    static void Upload(const GiphyUploadParameters& parameters, GiphyUploadCallbacks callbacks);
    /// The upload for an account: `username` is sent when not empty; an empty `apiKey` fails at once.
    static void Upload(const std::string& username, const std::string& apiKey,
                       const GiphyUploadParameters& parameters, GiphyUploadCallbacks callbacks);
    /// Whether this installation carries a key (a configured `apiKey`, not empty) for the upload
    /// without account credentials.
    static bool HasOwnKey();
    /// True from an upload's start until its final callback has run.
    static bool IsUploading();
    /// Ends every running upload at once (shutting down), each with the failure "the upload was
    /// cancelled"; later uploads run as usual.
    static void CancelAll();

    static void Configure(const GiphyUploadSettings& settings);
    static GiphyUploadSettings Settings();
    /// The configured endpoint.
    static std::string UploadUrl();
    /// The shared address for a GIF id.
    static std::string GifPageUrl(const std::string& id);
};

}  // namespace engine
