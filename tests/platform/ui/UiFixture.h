#pragma once

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/FixedClockDriver.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/StaticState.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace engine::testing {

/// The fonts the build copies into the source tree's assets.
inline std::string FontPath(const std::string& file) {
    const char* root = std::getenv("BLOCKHOP_SOURCE_DIR");
    return std::string(root != nullptr ? root : ".") + "/assets/fonts/" + file;
}

inline void LoadTestFonts() {
    ASSERT_TRUE(Fonts::Load("display", FontPath("Comfortaa-Bold.ttf")));
    ASSERT_TRUE(Fonts::Load("icons", FontPath("fontawesome-webfont.ttf")));
}

/// A headless runtime at 540 × 960 on the fixed clock with a UI system and one canvas.
class UiTest : public ::testing::Test {
protected:
    UiTest() {
        StaticState::ResetAll();
        runtime.SetTargetFrameRate(30);
        runtime.SetScreenSize(540, 960);
        canvasObject = runtime.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<UiRect>();
    }
    ~UiTest() override {
        runtime.DestroyAllObjects();
        StaticState::ResetAll();
    }

    /// A rectangle under `parent` (the canvas when null) anchored at a point of it.
    GameObject* Box(const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                    GameObject* parent = nullptr) {
        GameObject* object = runtime.CreateObject(name, parent != nullptr ? parent : canvasObject);
        object->AddComponent<UiRect>()->Place(anchor, position, size);
        return object;
    }

    UiButton* Button(const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                     GameObject* parent = nullptr) {
        GameObject* object = Box(name, anchor, position, size, parent);
        object->AddComponent<UiImage>();
        auto* button = object->AddComponent<UiButton>();
        button->AddListener([this, name] { clicks.push_back(name); });
        return button;
    }

    void Queue(InputEvent::Type type, Vector2 at) { runtime.QueueInput({type, at.x, at.y}); }
    void Frame() { driver.RunFrame(); }
    /// Press and release at one point, each in a frame of its own.
    void Tap(Vector2 at) {
        Queue(InputEvent::Type::PointerDown, at);
        Frame();
        Queue(InputEvent::Type::PointerUp, at);
        Frame();
    }
    static Vector2 CentreOf(GameObject* object) { return object->GetComponent<UiRect>()->ScreenCenter(); }

    std::vector<std::string> clicks;
    Runtime runtime;
    FixedClockDriver driver{runtime};
    UiSystem ui{runtime};
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace engine::testing
