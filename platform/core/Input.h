#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

/// An input event from the platform, in window pixels with the origin top-left.
struct InputEvent {
    /// `Back`: the back key went down; `BackUp`: it was released. `TapKey`: a key that stands for a
    /// tap on the play area went down; the runtime taps the middle of the screen with it (see Runtime).
    /// `Text`: characters typed (UTF-8 in `text`); `EditKey`: a key that edits typed text (`key`).
    enum class Type { PointerDown, PointerUp, PointerMove, Back, BackUp, TapKey, Text, EditKey };
    enum class Key { None, Backspace, Enter };

    InputEvent(Type kind = Type::PointerDown, float atX = 0.0f, float atY = 0.0f)
        : type(kind), x(atX), y(atY) {}
    static InputEvent Typed(std::string typed) {
        InputEvent event(Type::Text);
        event.text = std::move(typed);
        return event;
    }
    static InputEvent Edit(Key pressed) {
        InputEvent event(Type::EditKey);
        event.key = pressed;
        return event;
    }

    Type type = Type::PointerDown;
    float x = 0.0f;
    float y = 0.0f;
    std::string text;
    Key key = Key::None;
};

/// The primary pointer (mouse button or single touch) and the back key, as seen in this frame.
class Input {
public:
    /// Pressed in this frame.
    static bool GetMouseButtonDown();
    /// Held in this frame.
    static bool GetMouseButton();
    /// Released in this frame.
    static bool GetMouseButtonUp();
    /// Pixels, origin top-left.
    static Vector3 MousePosition();
    /// The back key (Escape on the desktop) went down in this frame.
    static bool GetBackKeyDown();
    /// The back key (Escape on the desktop) was released in this frame.
    static bool GetBackKeyUp();
    /// The latest press was taken by a UI widget or a modal: code that polls the pointer for game
    /// taps skips it. Stays set through that press's hold and release, until the next press.
    static bool IsPressClaimed();

    /// Presses in this frame (a pointer's or a tap key's) that no system took, such as the UI: taps on the
    /// play area, for code that has no collider to be pressed on.
    static int UnclaimedPresses();

    /// The characters typed in this frame (UTF-8), for a text field that has the keyboard.
    static const std::string& TypedText();
    /// How many times `key` went down in this frame (a held key repeats).
    static int EditKeyPresses(InputEvent::Key key);

    // Used by the runtime once per frame.
    static void BeginFrame(const std::vector<InputEvent>& events);
    static void SetPressClaimed(bool claimed);
    static void AddUnclaimedPress();
    static void Reset();
};

}  // namespace engine
