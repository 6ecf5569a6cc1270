#include "platform/ui/UiImage.h"

#include "platform/core/GameObject.h"
#include "platform/ui/UiRect.h"

namespace engine {

void UiImage::SetPicture(std::shared_ptr<const Image> picture, Rect region) {
    picture_ = std::move(picture);
    region_ = region;
    ++pictureVersion_;
}

Rect UiImage::PictureRegion() const {
    if (!picture_) {
        return {};
    }
    if (region_.Empty()) {
        return {0.0f, 0.0f, static_cast<float>(picture_->width), static_cast<float>(picture_->height)};
    }
    return region_;
}

void UiImage::SetNativeSize() {
    auto* rect = GetGameObject().GetComponent<UiRect>();
    const Rect region = PictureRegion();
    if (rect == nullptr || region.Empty()) {
        return;
    }
    // With stretched anchors the size is a delta on the anchor box, as last laid out.
    const Vector2 anchorBox = rect->LaidOutPass() != 0 ? rect->LaidOutSize() - rect->Size() : Vector2(0.0f);
    rect->SetSize(Vector2(region.width, region.height) - anchorBox);
}

}  // namespace engine
