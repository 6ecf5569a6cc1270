#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Animator.h"
#include "platform/core/FixedClockDriver.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Runtime.h"
#include "platform/core/StaticState.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/PressWidget.h"
#include "tests/support/UniqueTempFolder.h"

namespace engine {

/// A fresh runtime at 60 frames per second and 540 × 960 pixels with animation and a UI system (no GL:
/// layout and presses only), all static state (the services included) reset, and a fresh folder for
/// files.
class ServicesTest : public ::testing::Test {
protected:
    ServicesTest() {
        StaticState::ResetAll();
        runtime.SetScreenSize(540, 960);
        folder = UniqueTempFolder("blockhop_services_");
        path = (folder / "settings.db").string();
    }
    ~ServicesTest() override {
        StaticState::ResetAll();
        runtime.DestroyAllObjects();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    /// The object called `name` is in the scene and shown.
    bool Shown(const std::string& name) const {
        const GameObject* object = runtime.Find(name);
        return object != nullptr && object->ActiveInHierarchy();
    }
    /// The text of the label on the object called `name`.
    std::string TextOf(const std::string& name) const {
        const GameObject* object = runtime.Find(name);
        const UiLabel* label = object != nullptr ? object->GetComponent<UiLabel>() : nullptr;
        return label != nullptr ? label->Text() : "(no label " + name + ")";
    }
    /// Presses the object called `name` as a player's finger would (`PressWidget`).
    void Press(const std::string& name) {
        const GameObject* object = runtime.Find(name);
        ASSERT_NE(object, nullptr) << name;
        PressWidget(runtime, driver, ui, *object);
    }

    std::filesystem::path folder;
    std::string path;
    Runtime runtime;
    FixedClockDriver driver{runtime};
    // The UI follows the animators, as in the game.
    struct Animation {
        explicit Animation(Runtime& r) : runtime(r) { runtime.AddSystem(&system); }
        ~Animation() { runtime.RemoveSystem(&system); }
        Runtime& runtime;
        AnimatorSystem system;
    } animation{runtime};
    UiSystem ui{runtime};
};

}  // namespace engine
