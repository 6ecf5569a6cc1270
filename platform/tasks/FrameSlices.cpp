/*
 * Spreads long work over frames: a runner component calls each slice once per Update until it
 * returns true. The first Start creates the runner on an object kept across scene loads; later
 * calls find it by searching the scene's objects. Work still left when the runner is destroyed
 * gets its cancelled callback instead.
 */
#include "platform/tasks/FrameSlices.h"

#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

namespace engine {

namespace {

struct Work {
    std::function<bool()> slice;
    std::function<void()> cancelled;
    std::uint64_t startFrame = 0;
};

class FrameSlicesRunner : public ComponentOf<FrameSlicesRunner> {
public:
    void Add(Work work) {
        // Work added in frame 10 gets its first slice in frame 11 at the earliest, whether or not
        // Update has already run.
        work.startFrame = Time::FrameCount();
        running_.push_back(std::move(work));
    }
    int Count() const { return static_cast<int>(running_.size()); }

    void Update() override {
        // Work started during a slice is appended and seen in this same pass, so its frame is checked.
        for (std::size_t i = 0; i < running_.size();) {
            if (running_[i].startFrame == Time::FrameCount()) {
                ++i;
                continue;
            }
            // Moved out: a slice may start more work, which moves the vector.
            std::function<bool()> slice = std::move(running_[i].slice);
            const bool done = slice();
            if (done) {
                // The next item slides into index i, so i stays: with A, B and C, finishing A puts
                // B at 0, and it runs next.
                running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                // Indexed afresh because the slice may have moved the vector; new work goes to the
                // end, so i still names this item.
                running_[i].slice = std::move(slice);
                ++i;
            }
        }
    }

    void OnDestroy() override {
        // Callbacks run over a local list, so they cannot disturb this loop by changing running_.
        std::vector<Work> left = std::move(running_);
        running_.clear();
        for (Work& work : left) {
            if (work.cancelled) {
                work.cancelled();
            }
        }
    }

private:
    std::vector<Work> running_;
};

FrameSlicesRunner* FindRunner() {
    if (!Runtime::HasCurrent()) {
        return nullptr;
    }
    for (GameObject* object : Runtime::Current().SceneObjects()) {
        if (auto* runner = object->GetComponent<FrameSlicesRunner>()) {
            return runner;
        }
    }
    return nullptr;
}

}  // namespace

void FrameSlices::Start(std::function<bool()> slice, std::function<void()> cancelled) {
    FrameSlicesRunner* runner = FindRunner();
    if (runner == nullptr) {
        Runtime& runtime = Runtime::Current();
        GameObject* host = runtime.CreateObject("FrameSlices");
        runner = host->AddComponent<FrameSlicesRunner>();
        runtime.DontDestroyOnLoad(host);
    }
    runner->Add({std::move(slice), std::move(cancelled)});
}

int FrameSlices::Running() {
    const FrameSlicesRunner* runner = FindRunner();
    return runner != nullptr ? runner->Count() : 0;
}

}  // namespace engine
