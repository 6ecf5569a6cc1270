#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/FixedClockDriver.h"
#include "platform/core/Runtime.h"
#include "platform/core/StaticState.h"

/// A fresh runtime on the fixed clock (30 frames per second), with all static state reset.
class CoreTest : public ::testing::Test {
protected:
    CoreTest() {
        engine::StaticState::ResetAll();
        runtime.SetTargetFrameRate(30);
    }
    ~CoreTest() override { engine::StaticState::ResetAll(); }

    // Declared before the runtime: components still write to it while the runtime tears down.
    std::vector<std::string> log;
    engine::Runtime runtime;
    engine::FixedClockDriver driver{runtime};
};

/// Records the callbacks it receives into a shared log, tagged with its label.
class Recorder : public engine::ComponentOf<Recorder> {
public:
    std::string label;
    std::vector<std::string>* log = nullptr;

    void Awake() override { Note("awake"); }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void Start() override { Note("start"); }
    void Update() override { Note("update"); }
    void FixedUpdate() override { Note("fixed"); }
    void OnDestroy() override { Note("destroy"); }

private:
    void Note(const char* what) {
        if (log != nullptr) {
            log->push_back(label + ":" + what);
        }
    }
};
