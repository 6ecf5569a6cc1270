#pragma once

#include <string>

#include "platform/render/Image.h"
#include "platform/ui/Color.h"

/// The look of the shared picture's band; the scene sets it from the game's palette and fonts.
struct SharedPictureStyle {
    /// A font registered with `Fonts`.
    std::string font = "display";
    engine::Color band{0.13f, 0.19f, 0.31f, 1.0f};
    engine::Color accent{1.0f, 0.82f, 0.40f, 1.0f};
    engine::Color text{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color outline{0.11f, 0.15f, 0.25f, 0.55f};
    std::string title = "Blockhop";
    /// Under the score, beside the code.
    std::string dare = "CAN YOU BEAT IT?";
};

/// The picture a run is shared as: `still` (the run's last frame) above a band with the game's name, the
/// score and a QR code of `link` (the challenge link, or the bare code); no QR code when `link` is
/// empty or too long for one. Made on the CPU, so it needs no renderer.
engine::Image ComposeSharedPicture(const engine::Image& still, int score, const std::string& link,
                                   const SharedPictureStyle& style);
