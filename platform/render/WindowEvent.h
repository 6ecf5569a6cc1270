#pragma once

#include <string>
#include <utility>

namespace engine {

/// One input event from the window, in drawable pixels with the origin at the top-left.
struct WindowEvent {
    /// `Back`: the back key (Escape) went down; `BackUp`: it was released. `TapKey`: a key that stands
    /// for a tap on the play area (Space, Enter, the up arrow) went down. `Focus`: the window came in
    /// front of the player (x 1: shown, not minimised and holding the focus) or left it (x 0). `Text`:
    /// characters typed (UTF-8 in `text`). `Backspace` and `Enter`: those keys went down (repeating).
    enum Type {
        PointerDown,
        PointerUp,
        PointerMove,
        Back,
        Quit,
        Resize,
        BackUp,
        TapKey,
        Focus,
        Text,
        Backspace,
        Enter
    };
    WindowEvent(Type kind = PointerMove, float atX = 0.0f, float atY = 0.0f, std::string typed = {})
        : type(kind), x(atX), y(atY), text(std::move(typed)) {}

    Type type = PointerMove;
    /// Pointer position in pixels; for Resize the new drawable width (x) and height (y).
    float x = 0.0f;
    float y = 0.0f;
    std::string text;

    bool operator==(const WindowEvent&) const = default;
};

}  // namespace engine
