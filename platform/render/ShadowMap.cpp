/*
 * Owns a depth-only framebuffer and works out the light matrix that goes with it. Create must
 * succeed before Fit is used, because Fit derives its texel size from the stored map size. The
 * matrix used to draw the depth must also be the one used to look it up, or shadows land in the
 * wrong place.
 */
#include "platform/render/ShadowMap.h"

#include <cmath>
#include <cstdio>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Gl.h"

namespace engine {

// GL ignores the name 0, so a map that was never created can be destroyed too.
ShadowMap::~ShadowMap() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &depth_);
}

bool ShadowMap::Create(int size) {
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, size, size);
    // Linear filtering on a comparison sampler gives a 2x2 PCF per fetch for free.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a fetch returns how much of the footprint passes instead of a depth;
    // LEQUAL passes where the surface is no farther from the light than the stored depth.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment, so drawing and reading colour are both switched off for this
    // framebuffer.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "render: shadow map %dx%d is not supported\n", size, size);
        return false;
    }
    // Set only on success, so Size stays 0 after a failed first Create.
    size_ = size;
    return true;
}

glm::mat4 ShadowMap::Fit(const glm::vec3& direction, const glm::vec3& focus, float radius) const {
    const glm::vec3 forward = glm::normalize(direction);
    // A light pointing almost straight up or down would be parallel to the usual up vector and
    // leave lookAt without a sideways axis, so Z takes over.
    const glm::vec3 up =
        std::abs(forward.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    // The eye stays at the origin, not at the focus, so the texel grid below is fixed in the
    // world.
    const glm::mat4 rotation = glm::lookAt(glm::vec3(0.0f), forward, up);
    glm::vec3 center = glm::vec3(rotation * glm::vec4(focus, 1.0f));
    // With radius 20 and a 2048 map a texel is 40 / 2048 ≈ 0.0195 units, and a centre at 3.1 snaps
    // to 158 texels ≈ 3.086. The grid holds still only while radius and direction do.
    const float texel = 2.0f * radius / static_cast<float>(size_);
    center.x = std::floor(center.x / texel) * texel;
    center.y = std::floor(center.y / texel) * texel;
    // Depth range generous along the light so tall stacks above and below the focus still cast.
    const float depthRange = 4.0f * radius;
    // View space looks down negative Z, so -center.z is the focus's distance along the light.
    const glm::mat4 projection =
        glm::ortho(center.x - radius, center.x + radius, center.y - radius, center.y + radius,
                   -center.z - depthRange, -center.z + depthRange);
    return projection * rotation;
}

}  // namespace engine
