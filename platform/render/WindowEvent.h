#pragma once

namespace engine {

/// One input event from the window, in drawable pixels with the origin at the top-left.
struct WindowEvent {
    /// `Back`: the back key (Escape) went down; `BackUp`: it was released. `TapKey`: a key that stands
    /// for a tap on the play area (Space, Enter, the up arrow) went down. `Focus`: the window came in
    /// front of the player (x 1: shown, not minimised and holding the focus) or left it (x 0).
    enum Type { PointerDown, PointerUp, PointerMove, Back, Quit, Resize, BackUp, TapKey, Focus };
    Type type = PointerMove;
    /// Pointer position in pixels; for Resize the new drawable width (x) and height (y).
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const WindowEvent&) const = default;
};

}  // namespace engine
