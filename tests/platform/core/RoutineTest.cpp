/*
 * Starts coroutines on a component and checks, through a shared log, at which point of a frame
 * each kind of wait resumes. A routine runs at once up to its first wait; after that the frames
 * run by the driver carry it on. Routines and delayed calls end differently: deactivating the
 * object stops its routines but not its delayed calls, and destroying it drops both.
 */
#include <string>
#include <vector>

#include "platform/core/Routine.h"
#include "tests/platform/core/CoreTestSupport.h"

namespace {

using engine::Routine;

class Sequencer : public engine::ComponentOf<Sequencer> {
public:
    std::vector<std::string>* log = nullptr;

    Routine Frames() {
        log->push_back("begin");
        co_await engine::WaitForNextFrame{};
        log->push_back("next frame");
        co_await engine::WaitForEndOfFrame{};
        log->push_back("end of frame");
        co_await engine::WaitForSeconds{0.2f};
        log->push_back("after 0.2 s");
    }
    // The name is taken by value so that the coroutine holds its own copy. A reference would
    // dangle after the first wait, when the caller's temporary string is gone.
    Routine EndOfFrame(std::string name) {
        co_await engine::WaitForEndOfFrame{};
        log->push_back(name);
    }
    void Update() override {
        if (logUpdates) {
            log->push_back("update");
        }
    }
    bool logUpdates = false;
};

class RoutineTest : public CoreTest {
protected:
    Sequencer* Make() {
        auto* s = runtime.CreateObject("s")->AddComponent<Sequencer>();
        // Set before any routine starts, since a routine may write to the log as soon as it is
        // started.
        s->log = &log;
        return s;
    }
};

TEST_F(RoutineTest, WaitsResumeAtTheirFramePoints) {
    Sequencer* s = Make();
    s->StartRoutine(s->Frames());
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));  // runs at once up to the first wait
    // With updates logged, the expected order shows that a next-frame wait resumes after Update of
    // the same frame, not before it.
    s->logUpdates = true;
    driver.RunFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "update", "next frame", "end of frame"}));
    log.clear();
    // The 0.2 s wait began at the end of the first frame. Five more frames are 0.167 s, too short;
    // the sixth makes 0.2 s.
    driver.RunFrames(5);
    EXPECT_TRUE(std::find(log.begin(), log.end(), "after 0.2 s") == log.end());
    driver.RunFrame();
    EXPECT_EQ(log.back(), "after 0.2 s");
}

TEST_F(RoutineTest, EndOfFrameWaitersResumeInTheOrderTheyBegan) {
    Sequencer* s = Make();
    s->StartRoutine(s->EndOfFrame("first"));
    s->StartRoutine(s->EndOfFrame("second"));
    driver.RunFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

TEST_F(RoutineTest, RoutinesStopWithDeactivationOrDestructionAndDelayedCallsAreDropped) {
    Sequencer* s = Make();
    s->StartRoutine(s->Frames());
    int calls = 0;
    // Due after 0.1 s, about three frames, so the ten frames below leave ample time for it to run
    // even though the object is inactive.
    s->Invoke([&] { ++calls; }, 0.1f);
    s->GetGameObject().SetActive(false);
    driver.RunFrames(10);
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    EXPECT_EQ(calls, 1);  // a delayed call survives deactivation

    Sequencer* t = Make();
    t->StartRoutine(t->Frames());
    t->Invoke([&] { ++calls; }, 0.1f);
    runtime.DestroyImmediate(&t->GetGameObject());
    driver.RunFrames(10);
    // Still 1 from the first object: the second object's delayed call went with it. The routine
    // count of zero covers both objects' routines.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(runtime.GetScheduler().RoutineCount(), 0u);
}

}  // namespace
