#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include "game/look/SceneColors.h"
#include "platform/render/Gl.h"
#include "platform/render/ImageWriter.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

std::unique_ptr<engine::Window> OpenHiddenWindow() {
    engine::WindowSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.hidden = true;
    settings.vsync = false;
    return engine::Window::Create(settings);
}

/// A hidden window with its GL ES context and a renderer on it; skips the benchmark when there is none.
struct GlBench {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;

    explicit GlBench(benchmark::State& state) : window(OpenHiddenWindow()) {
        renderer = window ? engine::Renderer::Create() : nullptr;
        if (!renderer) {
            state.SkipWithError("no GL ES context");
        }
    }
};

/// A stack of 40 blocks with a player on top and 20 blocks around it: about what a long run shows.
engine::RenderFrame StackScene(engine::MeshHandle box) {
    engine::RenderFrame frame;
    const glm::vec3 top(0.0f, 20.0f, 0.0f);
    engine::CameraView camera;
    camera.view = glm::lookAt(top + glm::vec3(-7, 8, -7), top, glm::vec3(0, 1, 0));
    camera.fieldOfView = 45.0f;
    const SkyGradient sky = SkyColors(top.y);
    camera.skyTop = sky.top;
    camera.skyBottom = sky.bottom;
    frame.cameras.push_back(camera);
    frame.shadow.focus = top;
    for (int i = 0; i < 60; ++i) {
        engine::DrawItem item;
        item.mesh = box;
        const glm::vec3 position =
            i < 40 ? glm::vec3(0.0f, i * 0.5f, 0.0f)
                   : glm::vec3((i % 5) * 3.0f - 6.0f, top.y - 4.0f, (i / 5 - 8) * 3.0f + 6.0f);
        item.model = glm::scale(glm::translate(glm::mat4(1.0f), position), glm::vec3(2.5f, 0.5f, 2.5f));
        item.color = SliderColor(i);
        frame.items.push_back(item);
    }
    return frame;
}

void BM_RenderStackFrame(benchmark::State& state) {
    GlBench gl(state);
    if (!gl.renderer) {
        return;
    }
    engine::Renderer* renderer = gl.renderer.get();
    const engine::RenderFrame frame = StackScene(renderer->UploadMesh(engine::MakeBox()));
    for (auto _ : state) {
        // Reading the pixels back waits for the GPU, so the whole frame is timed.
        benchmark::DoNotOptimize(renderer->RenderToImage(frame, kWidth, kHeight));
    }
}
BENCHMARK(BM_RenderStackFrame)->Unit(benchmark::kMillisecond);

void BM_StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        GlBench gl(state);
        if (!gl.renderer) {
            return;
        }
        engine::Renderer* renderer = gl.renderer.get();
        const engine::RenderFrame frame = StackScene(renderer->UploadMesh(engine::MakeBox()));
        renderer->Render(frame, gl.window->Size());
        benchmark::DoNotOptimize(renderer->ReadBackbuffer());
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// Reading a drawn frame back, each time into a fresh picture or into the one `kept`.
void ReadBackBench(benchmark::State& state, bool intoKept) {
    GlBench gl(state);
    if (!gl.renderer) {
        return;
    }
    engine::Renderer* renderer = gl.renderer.get();
    const engine::RenderFrame frame = StackScene(renderer->UploadMesh(engine::MakeBox()));
    engine::Image kept;
    for (auto _ : state) {
        state.PauseTiming();
        renderer->Render(frame, gl.window->Size());
        glFinish();  // the drawing is not part of the read-back
        state.ResumeTiming();
        if (intoKept) {
            benchmark::DoNotOptimize(renderer->ReadBackbuffer(kept));
        } else {
            benchmark::DoNotOptimize(renderer->ReadBackbuffer());
        }
    }
}

// Writing a drawn 540x960 frame as a PNG file with `write`.
void WritePngBench(benchmark::State& state, bool (*write)(const std::string&, const engine::Image&)) {
    GlBench gl(state);
    if (!gl.renderer) {
        return;
    }
    engine::Renderer* renderer = gl.renderer.get();
    const engine::Image image =
        renderer->RenderToImage(StackScene(renderer->UploadMesh(engine::MakeBox())), kWidth, kHeight);
    char folder[] = "/tmp/blockhop-png-XXXXXX";
    const std::string path = std::string(mkdtemp(folder)) + "/shot.png";
    for (auto _ : state) {
        benchmark::DoNotOptimize(write(path, image));
    }
    std::remove(path.c_str());
    rmdir(folder);
}

// A screenshot's read-back and its PNG, flushed to the disk.
void BM_ScreenshotReadBack(benchmark::State& state) {
    ReadBackBench(state, false);
}
BENCHMARK(BM_ScreenshotReadBack)->Unit(benchmark::kMillisecond);

void BM_ScreenshotWritePng(benchmark::State& state) {
    WritePngBench(state, engine::ImageWriter::WritePng);
}
BENCHMARK(BM_ScreenshotWritePng)->Unit(benchmark::kMillisecond);

// A frame dump reads into the picture it keeps from one dump to the next, and its PNG is complete
// and in place but not flushed to the disk.
void BM_FrameDumpReadBack(benchmark::State& state) {
    ReadBackBench(state, true);
}
BENCHMARK(BM_FrameDumpReadBack)->Unit(benchmark::kMillisecond);

void BM_FrameDumpWritePng(benchmark::State& state) {
    WritePngBench(state, engine::ImageWriter::WritePngDump);
}
BENCHMARK(BM_FrameDumpWritePng)->Unit(benchmark::kMillisecond);

}  // namespace
