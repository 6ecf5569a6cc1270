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
    bool claimed = false;
    int unclaimedPresses = 0;
    Vector3 position{0.0f};
};
PointerState state;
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

void Input::BeginFrame(const std::vector<InputEvent>& events) {
    state.down = false;
    state.up = false;
    state.unclaimedPresses = 0;
    state.back = false;
    state.backUp = false;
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
            case InputEvent::Type::TapKey:
                break;
        }
    }
}

void Input::Reset() {
    state = PointerState{};
}

}  // namespace engine
