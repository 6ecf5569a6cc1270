#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// A square depth texture seen from a directional light, sampled with hardware depth comparison.
class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    /// Allocates a size × size map; false (and one log line) if the driver refuses it.
    bool Create(int size);

    /// Light view-projection covering a square of half-size `radius` around `focus`, seen along
    /// `direction`. The square moves in whole texels so shadow edges do not crawl as the focus moves.
    glm::mat4 Fit(const glm::vec3& direction, const glm::vec3& focus, float radius) const;

    unsigned int Framebuffer() const { return framebuffer_; }
    unsigned int DepthTexture() const { return depth_; }
    int Size() const { return size_; }

private:
    unsigned int framebuffer_ = 0;
    unsigned int depth_ = 0;
    int size_ = 0;
};

}  // namespace engine
