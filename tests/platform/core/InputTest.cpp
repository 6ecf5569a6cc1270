/*
 * Queues input events ahead of each frame and records what a component's Update sees of the back
 * key in that frame. Each case lists the events frame by frame next to the expected log, one
 * "down/up" style entry per frame. Press and release are signals for a single frame, so holding
 * the key shows nothing between them.
 */
#include <string>
#include <vector>

#include "platform/core/Input.h"
#include "tests/platform/core/CoreTestSupport.h"

namespace {

using engine::Input;
using engine::InputEvent;

// Writes what a component sees of the back key in each of its per-frame steps.
class BackKeyWatcher : public engine::ComponentOf<BackKeyWatcher> {
public:
    std::vector<std::string>* log = nullptr;
    // The log pointer is used unchecked, so it must be set before the first frame that runs this
    // component.
    void Update() override {
        log->push_back(std::string(Input::GetBackKeyDown() ? "down" : "-") + "/" +
                       (Input::GetBackKeyUp() ? "up" : "-"));
    }
};

struct BackKeyCase {
    const char* name;
    // The events queued before each frame.
    std::vector<std::vector<InputEvent::Type>> frames;
    std::vector<std::string> seen;
};

class InputTest : public CoreTest {};

TEST_F(InputTest, TheBackKeysPressAndReleaseEachShowForTheOneFrameTheyHappenIn) {
    using Type = InputEvent::Type;
    const BackKeyCase cases[] = {
        {"held for frames",
         {{Type::Back}, {}, {}, {Type::BackUp}, {}},
         {"down/-", "-/-", "-/-", "-/up", "-/-"}},
        {"tapped within a frame", {{Type::Back, Type::BackUp}, {}}, {"down/up", "-/-"}},
        {"pointer events are not the back key", {{Type::PointerDown, Type::PointerUp}}, {"-/-"}},
    };
    for (const BackKeyCase& c : cases) {
        log.clear();
        auto* watcher = runtime.CreateObject(c.name)->AddComponent<BackKeyWatcher>();
        watcher->log = &log;
        // One frame passes without events and its entry is thrown away, so that entry n of the log
        // belongs to frame n of the case.
        driver.RunFrame();
        log.clear();
        for (const auto& events : c.frames) {
            for (const Type type : events) {
                runtime.QueueInput(InputEvent{type, 0.0f, 0.0f});
            }
            driver.RunFrame();
        }
        EXPECT_EQ(log, c.seen) << c.name;
        // Without this the watcher would go on logging in the next case, which would then see two
        // entries per frame.
        runtime.DestroyImmediate(&watcher->GetGameObject());
    }
}

}  // namespace
