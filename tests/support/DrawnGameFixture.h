#pragma once

#include <memory>

#include "platform/render/RenderSystem.h"
#include "tests/support/GameFixture.h"
#include "tests/support/HiddenRenderer.h"

/// The game scene drawn by a real renderer into a hidden window of the given size (only the frames a
/// test asks for), loaded and one frame run before each test.
class DrawnGameFixture : public GameFixture {
protected:
    DrawnGameFixture(int width, int height) : width_(width), height_(height) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenHiddenRenderer(width_, height_, window, renderer));
        system = std::make_unique<engine::RenderSystem>(*runtime, *renderer, nullptr, width_, height_);
        runtime->SetScreenSize(width_, height_);
        LoadScene();
    }
    void TearDown() override {
        runtime->DestroyAllObjects();
        system.reset();
        renderer.reset();
        window.reset();
    }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::RenderSystem> system;

private:
    int width_;
    int height_;
};
