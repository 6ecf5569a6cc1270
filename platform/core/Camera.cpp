/*
 * Keeps the enabled cameras in a shared list and builds their view and projection matrices.
 * Picking runs those same matrices backwards, so a ray from a screen point matches the picture,
 * including any widening of the field of view on narrow screens.
 */
#include "platform/core/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/StaticState.h"

namespace engine {

namespace {
std::vector<Camera*>& EnabledCameras() {
    static std::vector<Camera*> cameras = [] {
        StaticState::Register([] { EnabledCameras().clear(); });
        return std::vector<Camera*>();
    }();
    return cameras;
}
}  // namespace

void Camera::OnEnable() {
    EnabledCameras().push_back(this);
}

void Camera::OnDisable() {
    auto& cameras = EnabledCameras();
    cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

Camera* Camera::Main() {
    for (Camera* camera : EnabledCameras()) {
        // The search follows the order of enabling, not depth, so with several tagged cameras the
        // one enabled earliest wins.
        if (camera->IsAlive() && camera->GetGameObject().CompareTag("MainCamera")) {
            return camera;
        }
    }
    return nullptr;
}

std::vector<Camera*> Camera::AllCameras() {
    // Sorts a copy, because Main() depends on the shared list staying in enabling order. The
    // stable sort keeps that order among cameras of equal depth.
    std::vector<Camera*> cameras = EnabledCameras();
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return cameras;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    const Vector3 eye = t.Position();
    return glm::lookAtRH(eye, eye + t.Forward(), t.Up()) * glm::mat4(1.0f);
}

float Camera::FieldOfViewAt(float fieldOfView, float fitAspect, float aspect) {
    if (fitAspect <= 0.0f || aspect <= 0.0f || aspect >= fitAspect) {
        return fieldOfView;
    }
    // Half the width is tan(half angle) times aspect, so scaling the tangent by fitAspect / aspect
    // holds the width. With 60 degrees, fitAspect 1 and aspect 0.5, tan 30° = 0.577 doubles to
    // 1.155, giving about 98.2 degrees.
    const float halfTan = std::tan(glm::radians(fieldOfView) * 0.5f) * fitAspect / aspect;
    return glm::degrees(2.0f * std::atan(halfTan));
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    return glm::perspective(glm::radians(FieldOfViewAt(aspect)), aspect, nearClipPlane, farClipPlane);
}

Ray Camera::ScreenPointToRay(float x, float y, int width, int height) const {
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    const float ndcX = width > 0 ? (2.0f * x / static_cast<float>(width)) - 1.0f : 0.0f;
    // Pixel y grows downwards and clip-space y upwards, hence the flip: y = 0 maps to 1 and y =
    // height to -1.
    const float ndcY = height > 0 ? 1.0f - (2.0f * y / static_cast<float>(height)) : 0.0f;
    const glm::mat4 inverse = glm::inverse(ProjectionMatrix(aspect) * ViewMatrix());
    glm::vec4 nearPoint = inverse * glm::vec4(ndcX, ndcY, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndcX, ndcY, 1.0f, 1.0f);
    // The inverse projection leaves a w other than 1; without this division the two points would
    // not be world positions.
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    Ray ray;
    ray.origin = Vector3(nearPoint);
    ray.direction = glm::normalize(Vector3(farPoint - nearPoint));
    return ray;
}

}  // namespace engine
