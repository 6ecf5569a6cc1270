#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Image.h"
#include "platform/ui/Color.h"
#include "platform/ui/Rect.h"

namespace engine {

/// A rounded rectangle drawn by the UI shader (border and soft shadow included), or a picture.
/// Lengths in canvas units.
class UiImage : public ComponentOf<UiImage> {
public:
    enum class FillMethod {
        None,
        /// Shows the left `fillAmount` of the rectangle (progress bars).
        Horizontal,
        /// Shows a clockwise sector from twelve o'clock (timers).
        Radial,
    };

    /// Fill colour, or the tint of the picture.
    Color color{1.0f};
    float cornerRadius = 0.0f;
    float borderWidth = 0.0f;
    Color borderColor{0.0f, 0.0f, 0.0f, 1.0f};
    /// Blur of the drop shadow; no shadow when 0 or when its colour is transparent.
    float shadowSize = 0.0f;
    Vector2 shadowOffset{0.0f, 8.0f};
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.35f};
    float fillAmount = 1.0f;
    FillMethod fillMethod = FillMethod::None;
    /// Keeps the picture's aspect ratio inside the rectangle (letterboxed).
    bool preserveAspect = false;

    /// Shows `picture` (straight-alpha pixels), or the `region` of it (pixels, origin top-left;
    /// empty = whole). Null removes the picture. The pixels are uploaded when the picture changes.
    void SetPicture(std::shared_ptr<const Image> picture, Rect region = {});
    const std::shared_ptr<const Image>& Picture() const { return picture_; }
    /// The region shown, in picture pixels (the whole picture when none was given).
    Rect PictureRegion() const;
    /// Tells the renderer to upload the picture's pixels again (they were changed in place).
    void MarkPictureChanged() { ++pictureVersion_; }
    std::uint64_t PictureVersion() const { return pictureVersion_; }
    /// Sizes the rectangle to the picture region's pixel size in canvas units.
    void SetNativeSize();

private:
    std::shared_ptr<const Image> picture_;
    Rect region_{};
    std::uint64_t pictureVersion_ = 0;
};

}  // namespace engine
