#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

/// Opens a hidden `width` x `height` window with a live GL ES 3.0 context and a renderer on it. A machine
/// without either fails the calling test loudly: call it inside `ASSERT_NO_FATAL_FAILURE`.
inline void OpenHiddenRenderer(int width, int height, std::unique_ptr<engine::Window>& window,
                               std::unique_ptr<engine::Renderer>& renderer) {
    engine::WindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.hidden = true;
    settings.vsync = false;
    window = engine::Window::Create(settings);
    ASSERT_NE(window, nullptr) << "no GL ES 3.0 context: drawing cannot be tested on this machine";
    renderer = engine::Renderer::Create();
    ASSERT_NE(renderer, nullptr) << "the renderer's shaders or targets could not be built";
}
