/*
 * Sets up the window, renderer and render system that a game session draws with, and turns frames
 * and window events into forms the rest of the program takes. OpenGraphics fills a Graphics in
 * dependency order and gives the runtime its screen size. After that, GameLoop passes polled
 * events through ToInput and finished frames through WriteFrameDump.
 */
#include "app/GameGraphics.h"

#include <cstdio>

#include "app/CommandLine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ImageWriter.h"

bool OpenGraphics(engine::Runtime& runtime, const Options& options, bool visible, Graphics& graphics) {
    engine::WindowSettings settings;
    settings.width = options.windowWidth;
    settings.height = options.windowHeight;
    settings.hidden = !visible;
    // On a failed step the parts already created stay in `graphics`, still owned by the caller.
    graphics.window = engine::Window::Create(settings);
    if (!graphics.window) {
        return false;
    }
    graphics.renderer = engine::Renderer::Create();
    if (!graphics.renderer) {
        std::fprintf(stderr, "render: could not start the renderer\n");
        return false;
    }
    // A hidden window is not passed on: the render system gets null and works at the size from the
    // options. It refers to the renderer, so it must be destroyed first, which the member order in
    // Graphics ensures.
    graphics.system = std::make_unique<engine::RenderSystem>(runtime, *graphics.renderer,
                                                             visible ? graphics.window.get() : nullptr,
                                                             options.windowWidth, options.windowHeight);
    // The callback holds `runtime` by reference, so the runtime must outlive the render system. It
    // returns false for objects with no body or a kinematic one, which leaves them without an
    // interpolated pose.
    graphics.system->SetPoseProvider([&runtime](const engine::GameObject& object, engine::Vector3& position,
                                                engine::Quaternion& rotation) {
        auto* body = object.GetComponent<engine::Rigidbody>();
        return body != nullptr && !body->IsKinematic() &&
               body->InterpolatedPose(runtime.PhysicsInterpolation(), position, rotation);
    });
    // A visible window may not get the size asked for, so its actual size is used.
    const glm::ivec2 size = graphics.window->Size();
    runtime.SetScreenSize(visible ? size.x : options.windowWidth, visible ? size.y : options.windowHeight);
    return true;
}

namespace {

bool HasPixels(const std::string& path, const engine::Image& image) {
    if (image.rgba.empty()) {
        std::fprintf(stderr, "render: no frame to write to %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool WriteScreenshot(const std::string& path, const engine::Image& image) {
    // The check comes first, so an empty image never reaches the writer.
    return HasPixels(path, image) && engine::ImageWriter::WritePng(path, image);
}

bool WriteFrameDump(engine::FrameDumpWriter& dumps, const std::string& path, const engine::Image& image) {
    return HasPixels(path, image) && dumps.Write(path, image);
}

bool ToInput(const engine::WindowEvent& event, engine::InputEvent& input) {
    // Copied before the type is known, so `input` is changed even when the result is false;
    // PollWindow uses a fresh one for each event.
    input.x = event.x;
    input.y = event.y;
    switch (event.type) {
        case engine::WindowEvent::Type::PointerDown:
            input.type = engine::InputEvent::Type::PointerDown;
            break;
        case engine::WindowEvent::Type::PointerUp:
            input.type = engine::InputEvent::Type::PointerUp;
            break;
        case engine::WindowEvent::Type::PointerMove:
            input.type = engine::InputEvent::Type::PointerMove;
            break;
        case engine::WindowEvent::Type::Back:
            input.type = engine::InputEvent::Type::Back;
            break;
        case engine::WindowEvent::Type::BackUp:
            input.type = engine::InputEvent::Type::BackUp;
            break;
        case engine::WindowEvent::Type::TapKey:
            input.type = engine::InputEvent::Type::TapKey;
            break;
        case engine::WindowEvent::Type::Text:
            input.type = engine::InputEvent::Type::Text;
            input.text = event.text;
            break;
        case engine::WindowEvent::Type::Backspace:
        case engine::WindowEvent::Type::Enter:
            // Both keys share one input type and differ only in `key`: Enter becomes EditKey with
            // Key::Enter.
            input.type = engine::InputEvent::Type::EditKey;
            input.key = event.type == engine::WindowEvent::Type::Enter ? engine::InputEvent::Key::Enter
                                                                       : engine::InputEvent::Key::Backspace;
            break;
        default:
            // Resize and Focus end here, and PollWindow then handles them itself.
            return false;
    }
    return true;
}
