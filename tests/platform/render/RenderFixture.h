/*
 * Gives rendering tests a hidden 64 by 64 window, a renderer and an uploaded unit cube, all made
 * anew for each test. Its helpers build cameras and draw items for a frame, then read pixels from
 * the resulting image and compare them as 0..255 colours. Expected colours are worked out in
 * linear light and go through Shown before the comparison, since the image holds display values.
 */
#pragma once

#include <cmath>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Image.h"
#include "platform/render/MeshData.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "tests/support/HiddenRenderer.h"

namespace engine::testing {

/// A hidden window with a live GL context and a renderer; a missing context fails the test loudly.
class RenderFixture : public ::testing::Test {
public:
    void SetUp() override {
        // A fatal failure inside the helper would only leave the helper. The macro makes SetUp
        // return too, so the renderer isn't used when it could not be created.
        ASSERT_NO_FATAL_FAILURE(OpenHiddenRenderer(64, 64, window, renderer));
        box = renderer->UploadMesh(UnitBox());
        ASSERT_TRUE(renderer->IsMeshValid(box));
    }

    /// White unit cube spanning -0.5..0.5 with flat normals, counter-clockwise faces.
    static MeshData UnitBox() {
        MeshData mesh;
        const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const glm::vec3& n : normals) {
            // u must not be parallel to n or the cross product below would be zero, so the top and
            // bottom faces use x and the others y.
            const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
            const glm::vec3 v = glm::cross(n, u);
            const auto base = static_cast<std::uint32_t>(mesh.positions.size());
            // As v = n x u, u x v points along n, and this corner order runs counter-clockwise
            // seen from outside. Each component is -1 or 1, and halving puts the corners at 0.5.
            const glm::vec3 corners[4] = {n - u - v, n + u - v, n + u + v, n - u + v};
            for (const glm::vec3& c : corners) {
                mesh.positions.push_back(c * 0.5f);
                mesh.normals.push_back(n);
                mesh.colors.push_back(glm::vec4(1.0f));
            }
            // Both triangles share the diagonal from corner 0 to corner 2 and keep the corner
            // order, hence the winding.
            mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        return mesh;
    }

    /// A camera at `eye` looking at `target`, sky cleared, no fog.
    static CameraView LookAt(const glm::vec3& eye, const glm::vec3& target) {
        CameraView camera;
        camera.view = glm::lookAt(eye, target, glm::vec3(0, 1, 0));
        camera.fogEnd = 0.0f;
        camera.skyTop = {0.1f, 0.2f, 0.6f};
        camera.skyBottom = {0.9f, 0.6f, 0.3f};
        return camera;
    }

    /// Pixel (x, y) counted from the top, as 0..255 floats.
    static glm::vec3 Pixel(const Image& image, int x, int y) {
        const std::uint8_t* p = image.At(x, y);
        return {p[0], p[1], p[2]};
    }

    // For even sizes this is the pixel just right of and below the exact middle, (32, 32) in a 64
    // by 64 image.
    static glm::vec3 Centre(const Image& image) { return Pixel(image, image.width / 2, image.height / 2); }

    /// Linear colour to the 0..255 value the screen shows.
    static glm::vec3 Shown(const glm::vec3& linear) {
        // Clamping comes first because lit colours can exceed 1. A linear 0.5 becomes 0.5^(1/2.2)
        // = 0.73, or about 186.
        return glm::pow(glm::clamp(linear, 0.0f, 1.0f), glm::vec3(1.0f / 2.2f)) * 255.0f;
    }

    // The largest difference in one channel, so an error in a single channel isn't averaged away.
    static float MaxDifference(const glm::vec3& a, const glm::vec3& b) {
        const glm::vec3 d = glm::abs(a - b);
        return std::max(d.x, std::max(d.y, d.z));
    }

protected:
    DrawItem Box(const glm::vec3& position, const glm::vec3& scale, const glm::vec4& color,
                 int layer = 0) const {
        DrawItem item;
        item.mesh = box;
        // The scale is applied to the cube before the translation, so position is the box's centre
        // in world units whatever its scale.
        item.model = glm::scale(glm::translate(glm::mat4(1.0f), position), scale);
        item.color = color;
        item.layer = layer;
        return item;
    }

    // Members are destroyed in reverse order, so the renderer goes before the window. Keep this
    // order: the renderer needs the window's GL context to release what it holds there.
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    MeshHandle box;
};

}  // namespace engine::testing
