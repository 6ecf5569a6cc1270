#pragma once

#include <memory>
#include <string>

#include "platform/core/Input.h"
#include "platform/render/FrameDumpWriter.h"
#include "platform/render/Image.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

struct Options;

namespace engine {
class Runtime;
}

/// The window (hidden when only pictures are wanted), the renderer and the render system.
struct Graphics {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::RenderSystem> system;
};

/// Opens the graphics for `runtime`; a visible window when `visible`. False, with a log line, on failure.
bool OpenGraphics(engine::Runtime& runtime, const Options& options, bool visible, Graphics& graphics);

/// Writes a frame as PNG; false (reported) when the frame is empty or the file cannot be written.
bool WriteScreenshot(const std::string& path, const engine::Image& image);
/// Queues one of many frame dumps, which are written in the background and not flushed to the disk;
/// false (reported) when the frame is empty or an earlier dump could not be written.
bool WriteFrameDump(engine::FrameDumpWriter& dumps, const std::string& path, const engine::Image& image);

/// The runtime's form of a window event; false for events that are not input.
bool ToInput(const engine::WindowEvent& event, engine::InputEvent& input);
