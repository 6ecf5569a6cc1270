/*
 * Holds a rectangle's anchors, pivot, position and size delta as plain inputs, and answers screen
 * questions from the size and matrix stored last through SetLaidOut. A changed input therefore
 * shows in hit tests and screen bounds only after another layout pass.
 */
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace engine {

void UiRect::SetAnchors(Vector2 min, Vector2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
}

void UiRect::SetPivot(Vector2 pivot) {
    pivot_ = pivot;
}

void UiRect::SetPosition(Vector2 anchoredPosition) {
    position_ = anchoredPosition;
}

void UiRect::SetSize(Vector2 sizeDelta) {
    sizeDelta_ = sizeDelta;
}

void UiRect::Place(Vector2 anchor, Vector2 position, Vector2 size) {
    anchorMin_ = anchor;
    anchorMax_ = anchor;
    pivot_ = anchor;
    position_ = position;
    sizeDelta_ = size;
}

void UiRect::Fill(float left, float top, float right, float bottom) {
    anchorMin_ = {0.0f, 0.0f};
    anchorMax_ = {1.0f, 1.0f};
    pivot_ = {0.5f, 0.5f};
    // The centred pivot shifts by half the difference of opposite margins: left 10 and right 30 in
    // a parent 200 wide give position -10 and size delta -40, so the rectangle spans 10 to 170.
    position_ = {(left - right) * 0.5f, (top - bottom) * 0.5f};
    sizeDelta_ = {-(left + right), -(top + bottom)};
}

void UiRect::SetLaidOut(Vector2 size, const glm::mat3& toScreen, std::uint64_t pass) {
    laidOutSize_ = size;
    toScreen_ = toScreen;
    laidOutPass_ = pass;
}

Vector2 UiRect::ToScreen(Vector2 local) const {
    const glm::vec3 p = toScreen_ * glm::vec3(local, 1.0f);
    return {p.x, p.y};
}

bool UiRect::FromScreen(Vector2 pixel, Vector2& local) const {
    // The 2x2 part alone decides whether the matrix can be inverted; a zero scale makes it
    // singular, and `local` is then left untouched.
    const float det = glm::determinant(glm::mat2(toScreen_));
    if (std::abs(det) < 1e-12f) {
        return false;
    }
    const glm::vec3 p = glm::inverse(toScreen_) * glm::vec3(pixel, 1.0f);
    local = {p.x, p.y};
    return true;
}

bool UiRect::ContainsScreenPoint(Vector2 pixel) const {
    Vector2 local;
    return FromScreen(pixel, local) && local.x >= 0.0f && local.y >= 0.0f && local.x <= laidOutSize_.x &&
           local.y <= laidOutSize_.y;
}

Rect UiRect::ScreenRect() const {
    const Vector2 corners[4] = {ToScreen({0.0f, 0.0f}), ToScreen({laidOutSize_.x, 0.0f}),
                                ToScreen({0.0f, laidOutSize_.y}), ToScreen(laidOutSize_)};
    Vector2 low = corners[0];
    Vector2 high = corners[0];
    // Under rotation any corner can be the outermost one.
    for (const Vector2& corner : corners) {
        low = glm::min(low, corner);
        high = glm::max(high, corner);
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

Vector2 UiRect::ScreenCenter() const {
    return ToScreen(laidOutSize_ * 0.5f);
}

}  // namespace engine
