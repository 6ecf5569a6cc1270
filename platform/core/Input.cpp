/*
 * Folds one frame's events into a single shared state that the static getters read. BeginFrame
 * clears what lasts one frame, then applies the events in order; the held flag, the position and
 * the claim carry over to the next frame. Unclaimed presses have to be added after BeginFrame,
 * because it zeroes their count.
 */
#include "platform/core/Input.h"

#include "platform/core/StaticState.h"

namespace engine {

namespace {
struct PointerState {
    bool down = false;
    bool held = false;
    bool up = false;
    bool back = false;
    bool backUp = false;
    // BeginFrame leaves this alone; apart from Reset, only SetPressClaimed changes it.
    bool claimed = false;
    int unclaimedPresses = 0;
    Vector3 position{0.0f};
    std::string typed;
    int backspaces = 0;
    int enters = 0;
};
PointerState state;
// The bool exists only to run the lambda during static initialization, which ties Input to the
// StaticState resets.
const bool registered = [] {
    StaticState::Register([] { Input::Reset(); });
    return true;
}();
}  // namespace

bool Input::GetMouseButtonDown() {
    return state.down;
}
bool Input::GetMouseButton() {
    return state.held;
}
bool Input::GetMouseButtonUp() {
    return state.up;
}
Vector3 Input::MousePosition() {
    return state.position;
}
bool Input::GetBackKeyDown() {
    return state.back;
}
bool Input::GetBackKeyUp() {
    return state.backUp;
}

const std::string& Input::TypedText() {
    return state.typed;
}
int Input::EditKeyPresses(InputEvent::Key key) {
    return key == InputEvent::Key::Backspace ? state.backspaces
           : key == InputEvent::Key::Enter   ? state.enters
                                             : 0;
}

int Input::UnclaimedPresses() {
    return state.unclaimedPresses;
}
void Input::AddUnclaimedPress() {
    ++state.unclaimedPresses;
}
bool Input::IsPressClaimed() {
    return state.claimed;
}
void Input::SetPressClaimed(bool claimed) {
    state.claimed = claimed;
}

// A press and release within one frame leave down and up both true and held false, so code that
// reads the edges still sees a quick tap. Two PointerDown events in one frame read as one press.
void Input::BeginFrame(const std::vector<InputEvent>& events) {
    state.down = false;
    state.up = false;
    state.unclaimedPresses = 0;
    state.back = false;
    state.backUp = false;
    state.typed.clear();
    state.backspaces = 0;
    state.enters = 0;
    for (const InputEvent& event : events) {
        switch (event.type) {
            case InputEvent::Type::PointerDown:
                state.down = true;
                state.held = true;
                state.position = {event.x, event.y, 0.0f};
                break;
            case InputEvent::Type::PointerUp:
                state.up = true;
                state.held = false;
                state.position = {event.x, event.y, 0.0f};
                break;
            case InputEvent::Type::PointerMove:
                state.position = {event.x, event.y, 0.0f};
                break;
            case InputEvent::Type::Back:
                state.back = true;
                break;
            case InputEvent::Type::BackUp:
                state.backUp = true;
                break;
            // Leaves the pointer state untouched, so a tap key alone does not show in
            // GetMouseButtonDown.
            case InputEvent::Type::TapKey:
                break;
            case InputEvent::Type::Text:
                state.typed += event.text;
                break;
            case InputEvent::Type::EditKey:
                // Counted, not flagged: two Backspace events in one frame give 2.
                state.backspaces += event.key == InputEvent::Key::Backspace ? 1 : 0;
                state.enters += event.key == InputEvent::Key::Enter ? 1 : 0;
                break;
        }
    }
}

void Input::Reset() {
    state = PointerState{};
}

}  // namespace engine
