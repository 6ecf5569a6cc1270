#pragma once

#include <map>

#include "platform/net/HttpPoster.h"

namespace engine {

/// Posts from a web page with the browser's own request (an XMLHttpRequest, the one kind whose
/// upload reports progress), polled once per frame on the main thread (`FrameSlices`); the file
/// part is read from the page's file system. Web builds only.
class WebHttpPoster : public HttpPoster {
public:
    int Post(HttpPostRequest request, HttpPostCallbacks callbacks) override;
    void Cancel(int id) override;

    /// The web build's poster.
    static WebHttpPoster& Default();

private:
    int nextId_ = 1;
};

}  // namespace engine
