/*
 * Checks that pointer and back events from the window turn into runtime input of the matching type
 * and position, while quit and resize are turned down.
 */
#include <gtest/gtest.h>

#include "app/GameGraphics.h"

namespace {

using engine::InputEvent;
using engine::WindowEvent;

TEST(GameGraphicsTest, WindowInputBecomesRuntimeInputAndTheRestDoesNot) {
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
        // For a refused event only the returned false counts; the contents of the input are not
        // checked.
        if (c.isInput) {
            EXPECT_EQ(input.type, c.input) << c.window;
            // Two different coordinates, so swapped axes would show.
            EXPECT_EQ(input.x, 3.0f);
            EXPECT_EQ(input.y, 4.0f);
        }
    }
}

}  // namespace
