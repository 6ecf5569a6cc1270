#pragma once

namespace engine {

/// One input event from the window, in drawable pixels with the origin at the top-left.
struct WindowEvent {
    /// `Back`: the back key (Escape) went down; `BackUp`: it was released.
    enum Type { PointerDown, PointerUp, PointerMove, Back, Quit, Resize, BackUp };
    Type type = PointerMove;
    /// Pointer position in pixels; for Resize the new drawable width (x) and height (y).
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const WindowEvent&) const = default;
};

}  // namespace engine
