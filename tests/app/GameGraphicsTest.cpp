/*
 * Checks how ToInput turns window events into the runtime's input events. Each test walks a table
 * of events, gives each row a fresh InputEvent and looks at both the returned bool and the fields
 * that were filled in. Pointer and back events keep their position, typed text and editing keys
 * carry a text or a key, and Quit and Resize are turned down.
 */
#include <string>

#include <gtest/gtest.h>

#include "app/GameGraphics.h"

namespace {

using engine::InputEvent;
using engine::WindowEvent;

TEST(GameGraphicsTest, WindowInputBecomesRuntimeInputAndTheRestDoesNot) {
    // The rows with isInput false carry an empty input type only to fill the column; the loop does
    // not compare it.
    const struct {
        WindowEvent::Type window;
        bool isInput;
        InputEvent::Type input;
    } cases[] = {
        {WindowEvent::PointerDown, true, InputEvent::Type::PointerDown},
        {WindowEvent::PointerUp, true, InputEvent::Type::PointerUp},
        {WindowEvent::PointerMove, true, InputEvent::Type::PointerMove},
        {WindowEvent::Back, true, InputEvent::Type::Back},
        {WindowEvent::BackUp, true, InputEvent::Type::BackUp},
        {WindowEvent::Quit, false, {}},
        {WindowEvent::Resize, false, {}},
    };
    for (const auto& c : cases) {
        InputEvent input;
        EXPECT_EQ(ToInput(WindowEvent{c.window, 3.0f, 4.0f}, input), c.isInput) << c.window;
        if (c.isInput) {
            EXPECT_EQ(input.type, c.input) << c.window;
            EXPECT_EQ(input.x, 3.0f);
            EXPECT_EQ(input.y, 4.0f);
        }
    }
}

// Typing reaches the runtime: the characters with their text, Backspace and Enter as editing keys.
TEST(GameGraphicsTest, TypedTextAndEditingKeysBecomeRuntimeInput) {
    // The typed text mixes a one-byte letter with a two-byte UTF-8 character, so text cut at a
    // byte would show.
    const struct {
        WindowEvent window;
        InputEvent::Type type;
        std::string text;
        InputEvent::Key key;
    } cases[] = {
        {WindowEvent(WindowEvent::Text, 0.0f, 0.0f, "B\xC3\xA9"), InputEvent::Type::Text, "B\xC3\xA9",
         InputEvent::Key::None},
        {WindowEvent(WindowEvent::Backspace), InputEvent::Type::EditKey, "", InputEvent::Key::Backspace},
        {WindowEvent(WindowEvent::Enter), InputEvent::Type::EditKey, "", InputEvent::Key::Enter},
    };
    for (const auto& c : cases) {
        InputEvent input;
        ASSERT_TRUE(ToInput(c.window, input)) << c.window.type;
        EXPECT_EQ(input.type, c.type) << c.window.type;
        EXPECT_EQ(input.text, c.text) << c.window.type;
        EXPECT_EQ(input.key, c.key) << c.window.type;
    }
}

}  // namespace
