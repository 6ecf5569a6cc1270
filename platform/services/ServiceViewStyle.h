#pragma once

#include <string>

#include "platform/ui/Color.h"

namespace engine {

/// How the desktop services draw their dialogs and panels; the game sets it once to match its screens.
/// Lengths in canvas units of a 1080 × 1920 reference canvas; fonts are names registered with Fonts.
struct ServiceViewStyle {
    std::string font = "display";
    std::string iconFont = "icons";

    /// Behind a dialog or panel, over the game.
    Color dim = ColorFromHex(0x10122A, 0.62f);
    Color card = ColorFromHex(0xFFFFFF);
    Color title = ColorFromHex(0x2B2D42);
    Color text = ColorFromHex(0x5C6178);
    /// First (confirming) button, the accents and the player's best.
    Color accent = ColorFromHex(0xFF7A3D);
    /// Second button, locked items.
    Color muted = ColorFromHex(0xB7BDCC);
    Color buttonText = ColorFromHex(0xFFFFFF);
    /// The row that holds the player's best score, and unlocked achievements.
    Color highlight = ColorFromHex(0xFFF1D6);
    /// The sample ad's backdrop and its card.
    Color adBackground = ColorFromHex(0x1D1B3A);
    Color adCard = ColorFromHex(0x5B5FEF);

    float cornerRadius = 56.0f;
    float buttonCornerRadius = 48.0f;
    float shadowSize = 48.0f;
    float titleSize = 76.0f;
    float textSize = 46.0f;
    float buttonTextSize = 54.0f;
    float rowTextSize = 44.0f;

    /// The style in use (these defaults unless Use set another).
    static const ServiceViewStyle& Current();
    /// Views built from now on take `style` (copied); views already built are rebuilt when next shown.
    static void Use(const ServiceViewStyle& style);
    /// Rises with every Use; a view built under an older generation is rebuilt.
    static unsigned Generation();
};

}  // namespace engine
