#include <vector>

#include "bench/AllocationCounter.h"
#include "tests/platform/core/CoreTestSupport.h"

// Every allocation of this test program is counted (the counter replaces operator new and delete).

namespace {

class Part : public engine::ComponentOf<Part> {};

// A landed slider sheds its body, trigger and animator in a frame of its own; once the runtime's
// queues have grown to such a frame, another one must not allocate.
TEST_F(CoreTest, FramesThatDestroyComponentsAllocateNothingOnceTheQueuesHaveGrown) {
    constexpr int kObjects = 24;
    constexpr int kPartsEach = 3;
    std::vector<engine::GameObject*> objects;
    for (int i = 0; i < kObjects; ++i) {
        engine::GameObject* object = runtime.CreateObject("Slider");
        for (int p = 0; p < kPartsEach; ++p) {
            object->AddComponent<Part>();
        }
        objects.push_back(object);
    }
    driver.RunFrames(2);
    std::vector<Part*> parts;
    parts.reserve(kPartsEach);
    const auto shed = [&](engine::GameObject* object) {
        parts.clear();
        for (const auto& component : object->Components()) {
            if (auto* part = dynamic_cast<Part*>(component.get())) {
                parts.push_back(part);
            }
        }
        for (Part* part : parts) {
            runtime.Destroy(part);
        }
    };
    for (int i = 0; i < 4; ++i) {
        shed(objects[i]);
        driver.RunFrames(1);
    }
    const long before = AllocationCount();
    for (int i = 4; i < kObjects; ++i) {
        shed(objects[i]);
        driver.RunFrames(1);
    }
    EXPECT_EQ(AllocationCount() - before, 0);
    for (engine::GameObject* object : objects) {
        EXPECT_EQ(object->GetComponent<Part>(), nullptr) << "every part was destroyed";
    }
}

}  // namespace
