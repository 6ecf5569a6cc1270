/*
 * Feeds hand-made SDL events through the queue and compares what Window::PollEvents makes of them
 * with an exact list of WindowEvents, order included. The fixture opens a hidden 64 by 64 window
 * for each test, and its static helpers build events in which just the fields under test are set
 * and the rest stay zero. A separate test at the end needs no window: it checks what
 * Window::LimitRasterizerThreads leaves in the LP_NUM_THREADS environment variable, then puts the
 * old value back.
 */
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/render/Window.h"
#include "platform/system/Threads.h"
#include "tests/platform/render/RenderFixture.h"

namespace engine {

// GoogleTest finds this by argument-dependent lookup when an expectation fails, so it has to stay
// outside the unnamed namespace below. It prints type and position but not the text, so two Text
// events that differ only there look the same in a failure message.
void PrintTo(const WindowEvent& e, std::ostream* os) {
    *os << "{" << e.type << ", " << e.x << ", " << e.y << "}";
}

namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowSettings settings;
        settings.width = 64;
        settings.height = 64;
        settings.hidden = true;
        window = Window::Create(settings);
        // A fatal failure in SetUp makes GoogleTest skip the test body, which is why the tests can
        // use window without a null check.
        ASSERT_NE(window, nullptr) << "no window with a GL ES 3.0 context on this machine";
        // Creating the window may queue events of its own. They are drained here, or they would
        // turn up in front of the expected lists.
        std::vector<WindowEvent> startup;
        window->PollEvents(startup);
    }

    // SDL_PushEvent copies the event and returns 1 only when it was queued; a filtered event gives
    // 0 and an error a negative number. The assertion returns from Push alone, so the calling test
    // carries on after a failure.
    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    static SDL_Event Mouse(Uint32 type, Uint32 which, Uint8 button, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }

    // SDL gives finger positions as fractions of the window, 0 to 1, hence the floats. The touch
    // device is the same for each finger, so fingerId alone tells them apart.
    static SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    // The key's state field stays zero even for a press, so only the event type separates down
    // from up.
    static SDL_Event Key(SDL_Keycode key, Uint8 repeat = 0, Uint32 type = SDL_KEYDOWN) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.repeat = repeat;
        return e;
    }

    std::unique_ptr<Window> window;
};

TEST_F(WindowTest, HasADrawableOfTheRequestedSize) {
    EXPECT_EQ(window->Size().x, 64);
    EXPECT_EQ(window->Size().y, 64);
}

// SDL can repeat a touch as a mouse event marked SDL_TOUCH_MOUSEID. Accepting that copy as well as
// the finger event would press twice for one touch.
TEST_F(WindowTest, LeftMouseButtonDrivesThePointerAndTouchCopiesAreIgnored) {
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_LEFT, 10, 20));
    Push(Mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT, 1, 2));
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_RIGHT, 3, 4));
    Push(Mouse(SDL_MOUSEBUTTONUP, 0, SDL_BUTTON_LEFT, 11, 21));
    std::vector<WindowEvent> events;
    EXPECT_TRUE(window->PollEvents(events));
    const std::vector<WindowEvent> expected = {{WindowEvent::PointerDown, 10, 20},
                                               {WindowEvent::PointerUp, 11, 21}};
    EXPECT_EQ(events, expected);
}

// Fractions are scaled by the 64 pixel size: 0.5 and 0.25 give 32 and 16, 0.75 gives 48. An edge
// value of 1.0 gives 64, one past the last pixel, and is not clamped.
TEST_F(WindowTest, FirstFingerDrivesThePointerInPixelsAndOthersAreIgnored) {
    Push(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    Push(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f));
    Push(Finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f));
    Push(Finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f));
    Push(Finger(SDL_FINGERUP, 8, 0.2f, 0.2f));
    Push(Finger(SDL_FINGERUP, 7, 1.0f, 0.5f));
    // Finger 8 was ignored while finger 7 held the pointer, even for its own release. Once 7 has
    // lifted, a new press by 8 takes the pointer over.
    Push(Finger(SDL_FINGERDOWN, 8, 0.0f, 1.0f));
    std::vector<WindowEvent> events;
    EXPECT_TRUE(window->PollEvents(events));
    const std::vector<WindowEvent> expected = {{WindowEvent::PointerDown, 32, 16},
                                               {WindowEvent::PointerMove, 48, 32},
                                               {WindowEvent::PointerUp, 64, 32},
                                               {WindowEvent::PointerDown, 0, 64}};
    EXPECT_EQ(events, expected);
}

TEST_F(WindowTest, EscapeAndTheAndroidBackKeyAreBackButRepeatsAreNot) {
    Push(Key(SDLK_ESCAPE));
    Push(Key(SDLK_AC_BACK));
    Push(Key(SDLK_ESCAPE, 1));
    Push(Key(SDLK_a));
    std::vector<WindowEvent> events;
    EXPECT_TRUE(window->PollEvents(events));
    const std::vector<WindowEvent> expected = {{WindowEvent::Back, 0, 0}, {WindowEvent::Back, 0, 0}};
    EXPECT_EQ(events, expected);
}

TEST_F(WindowTest, SpaceEnterAndTheUpArrowTapOnceAPressAndNoOtherKeyDoes) {
    for (const SDL_Keycode key : {SDLK_SPACE, SDLK_RETURN, SDLK_KP_ENTER, SDLK_UP}) {
        Push(Key(key));
        Push(Key(key, 1));
        Push(Key(key, 0, SDL_KEYUP));
    }
    Push(Key(SDLK_DOWN));
    Push(Key(SDLK_a));
    std::vector<WindowEvent> events;
    EXPECT_TRUE(window->PollEvents(events));
    // Enter is an editing key too, which repeats while held (a text field saves with it).
    const WindowEvent tap(WindowEvent::TapKey);
    const WindowEvent enter(WindowEvent::Enter);
    // Space gives one tap. Return gives Enter then a tap for the press and another Enter for the
    // repeat, and the keypad Enter does the same. The up arrow ends with one tap; releases add
    // nothing.
    const std::vector<WindowEvent> expected = {tap, enter, tap, enter, enter, tap, enter, tap};
    EXPECT_EQ(events, expected);
}

// Text input arrives as its characters; Backspace goes down once a press and again on each repeat,
// and taps nothing.
TEST_F(WindowTest, TypingGivesItsTextAndBackspaceRepeats) {
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    // One plain byte and one two-byte UTF-8 character, which must arrive together in a single Text
    // event.
    SDL_strlcpy(typed.text.text, "B\xC3\xA9", sizeof(typed.text.text));
    Push(typed);
    Push(Key(SDLK_BACKSPACE));
    Push(Key(SDLK_BACKSPACE, 1));
    Push(Key(SDLK_BACKSPACE, 0, SDL_KEYUP));
    std::vector<WindowEvent> events;
    EXPECT_TRUE(window->PollEvents(events));
    const std::vector<WindowEvent> expected = {WindowEvent(WindowEvent::Text, 0, 0, "B\xC3\xA9"),
                                               WindowEvent(WindowEvent::Backspace),
                                               WindowEvent(WindowEvent::Backspace)};
    EXPECT_EQ(events, expected);
}

TEST_F(WindowTest, ReleasingEscapeOrTheAndroidBackKeyIsBackUp) {
    Push(Key(SDLK_ESCAPE));
    Push(Key(SDLK_ESCAPE, 1));
    Push(Key(SDLK_ESCAPE, 0, SDL_KEYUP));
    // No press of this key came before, yet its release still counts: BackUp does not depend on a
    // matching Back.
    Push(Key(SDLK_AC_BACK, 0, SDL_KEYUP));
    Push(Key(SDLK_SPACE, 0, SDL_KEYUP));
    std::vector<WindowEvent> events;
    EXPECT_TRUE(window->PollEvents(events));
    const std::vector<WindowEvent> expected = {
        {WindowEvent::Back, 0, 0}, {WindowEvent::BackUp, 0, 0}, {WindowEvent::BackUp, 0, 0}};
    EXPECT_EQ(events, expected);
}

// The window is in front only while shown, not minimised, focused and not in the background; each
// change of that is one event, whatever the order the reasons come and go in.
TEST_F(WindowTest, LeavingAndComingBackInFrontAreFocusEventsOnlyWhenThatChanges) {
    // Inside this test the lambda hides the Window class, so Window(...) in the table builds an
    // SDL event.
    const auto Window = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    };
    const auto App = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    };
    // For a Focus event x carries the new state: 0 when the window leaves the front, 1 when it
    // returns.
    const WindowEvent away{WindowEvent::Focus, 0, 0};
    const WindowEvent back{WindowEvent::Focus, 1, 0};
    // The cases share one window, so each must leave it in front for the next. The first expects a
    // loss straight away, so a new window counts as in front although it was created hidden.
    const struct {
        const char* name;
        std::vector<SDL_Event> pushed;
        std::vector<WindowEvent> expected;
    } cases[] = {
        {"focus lost and gained",
         {Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
         {away, back}},
        {"minimised, then restored",
         {Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_RESTORED)},
         {away, back}},
        {"hidden, then shown", {Window(SDL_WINDOWEVENT_HIDDEN), Window(SDL_WINDOWEVENT_SHOWN)}, {away, back}},
        {"minimised and unfocused, back only once both are over",
         {Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_FOCUS_LOST),
          Window(SDL_WINDOWEVENT_RESTORED), Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
         {away, back}},
        {"a phone's app to the background and back",
         {App(SDL_APP_WILLENTERBACKGROUND), App(SDL_APP_DIDENTERFOREGROUND)},
         {away, back}},
        {"gaining a focus it holds says nothing", {Window(SDL_WINDOWEVENT_FOCUS_GAINED)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const SDL_Event& event : c.pushed) {
            Push(event);
        }
        std::vector<WindowEvent> events;
        // True means keep running, not that something arrived: the last case expects it with an
        // empty list.
        EXPECT_TRUE(window->PollEvents(events));
        EXPECT_EQ(events, c.expected);
    }
}

TEST_F(WindowTest, QuitRequestEndsPollingWithAQuitEvent) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    std::vector<WindowEvent> events;
    EXPECT_FALSE(window->PollEvents(events));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, WindowEvent::Quit);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(WindowThreadsTest, TheSoftwareRendererGetsAFewThreadsUnlessTheUserChose) {
    const char* before = std::getenv("LP_NUM_THREADS");
    // Copied because setenv and unsetenv may invalidate the pointer from getenv. Afterwards before
    // is only compared with null.
    const std::string kept = before != nullptr ? before : "";
    // The CPUs the process may run on, not the machine's: CI pins its runs to two.
    const std::string fewest = std::to_string(std::min(UsableCores(), 6));
    const struct {
        const char* set;
        // A value that is already set stays as it is, even 12, which is above the limit of 6.
        std::string expected;
    } cases[] = {{nullptr, fewest}, {"3", "3"}, {"12", "12"}};
    for (const auto& c : cases) {
        if (c.set == nullptr) {
            unsetenv("LP_NUM_THREADS");
        } else {
            setenv("LP_NUM_THREADS", c.set, 1);
        }
        Window::LimitRasterizerThreads();
        const char* now = std::getenv("LP_NUM_THREADS");
        EXPECT_EQ(now != nullptr ? now : "", c.expected) << (c.set != nullptr ? c.set : "unset");
    }
    // An unset variable and an empty one are different states, so each is restored in its own way
    // for the tests that follow.
    if (before != nullptr) {
        setenv("LP_NUM_THREADS", kept.c_str(), 1);
    } else {
        unsetenv("LP_NUM_THREADS");
    }
}

}  // namespace
}  // namespace engine
