/*
 * Supplies the building blocks of the screens: placed nodes, text, panels, buttons, badges and
 * header pieces. The larger widgets are made by nesting UiNode boxes, whose centres are given in
 * the parent's coordinates, and filling them through AddPanel and AddText. Clicks pass through
 * AddButton to Bind, which adds the click sound. Sizes are worked out once from the box passed in,
 * so a later resize does not recompute them.
 */
#include "game/frontend/ScreenWidgets.h"

#include <utility>

#include "game/progress/Utilities.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiKit.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"

using engine::GameObject;
using engine::UiButton;
using engine::UiImage;
using engine::UiLabel;
using engine::UiRect;
namespace UiKit = engine::UiKit;
namespace palette = screen::palette;
namespace shape = screen::shape;

GameObject* UiNode(GameObject& parent, const std::string& name, const screen::Box& box) {
    GameObject* object = UiKit::Node(parent, name, {0.0f, 0.0f}, box.center, box.size);
    // Centred on its place, so that tweens scale and turn it about its middle.
    object->GetComponent<UiRect>()->SetPivot({0.5f, 0.5f});
    return object;
}

// Both anchors sit at the parent's middle, so the reference-sized column stays centred when the
// parent is larger or smaller than that size.
GameObject* UiColumn(GameObject& parent) {
    GameObject* column = UiNode(parent, "Column", {{0.0f, 0.0f}, screen::kReference});
    column->GetComponent<UiRect>()->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    return column;
}

GameObject* UiFill(GameObject& parent, const std::string& name) {
    return UiKit::Fill(parent, name);
}

UiImage* AddPanel(GameObject& object, engine::Color color, float radius, bool shadow) {
    UiImage* image = UiKit::AddPanel(object, color, radius);
    if (shadow) {
        UiKit::AddShadow(*image, shape::kButtonShadow, shape::kShadowOffset, palette::kShadow);
    }
    return image;
}

// The label fills the parent, so the parent's box sets the room the text has. Callers make a
// separate box when the text should cover just part of a widget.
UiLabel* AddText(GameObject& parent, const std::string& name, const std::string& text, const char* font,
                 float size, engine::Color color, bool outlined) {
    UiLabel* label = UiKit::AddLabel(*UiKit::Fill(parent, name), text, font, size, color);
    if (outlined) {
        label->outlineColor = palette::kOutline;
        // The outline grows with the font size on top of a fixed 1.5, which keeps it visible on
        // small text: size 50 gets half of kTextOutline plus 1.5. The shadow offset scales too,
        // and is 3 at size 50.
        label->outlineWidth = shape::kTextOutline * size / 100.0f + 1.5f;
        label->shadowColor = palette::kTextShadow;
        label->shadowOffset = {0.0f, size * 0.06f};
    }
    return label;
}

void Bind(UiButton& button, std::function<void()> action) {
    button.AddListener([] { Quillo::Utilities::ButtonClickSound(); });
    // An empty action is left out, because calling an empty std::function throws; such a button
    // still clicks audibly.
    if (action) {
        button.AddListener(std::move(action));
    }
}

UiButton* AddButton(GameObject& object, std::function<void()> onClick) {
    // Created without a handler, so that Bind registers the action just once, together with the
    // sound.
    UiButton* button = UiKit::AddButton(object, nullptr);
    Bind(*button, std::move(onClick));
    return button;
}

GameObject* RoundButton(GameObject& parent, const std::string& name, const screen::Box& box,
                        engine::Color fill, const char* icon, engine::Color iconColor,
                        std::function<void()> onClick) {
    GameObject* object = UiNode(parent, name, box);
    // A radius of half the width makes a circle when the box is square.
    AddPanel(*object, fill, box.size.x / 2.0f, true);
    // Near-white fills take an icon without outline or shadow. With channels from 0 to 1, white
    // sums to 3.0 and counts as light, while 0.9, 0.9, 0.8 sums to 2.6 and keeps the outline.
    const bool light = fill.r + fill.g + fill.b > 2.7f;
    AddText(*object, "Icon", icon, screen::fonts::kIcons, box.size.x * shape::kIconRatio, iconColor, !light);
    AddButton(*object, std::move(onClick));
    return object;
}

// Splits the pill into an icon box and a caption box, both derived from its height. For a 400 by
// 100 pill the icon box is centred at 62 and spans 12 to 112; the caption box is centred at 245,
// is 270 wide and spans 110 to 380. The width must exceed 1.3 times the height, or no room is left
// for the caption.
GameObject* PillButton(GameObject& parent, const std::string& name, const screen::Box& box,
                       engine::Color fill, const char* icon, const std::string& text,
                       std::function<void()> onClick, UiLabel** caption) {
    GameObject* object = UiNode(parent, name, box);
    auto* image = AddPanel(*object, fill, box.size.y / 2.0f, true);
    image->borderWidth = shape::kBorder * 0.6f;
    image->borderColor = palette::kPillEdge;
    const float iconSpace = box.size.y;
    GameObject* iconBox =
        UiNode(*object, "IconBox", {{iconSpace * 0.62f, box.size.y / 2.0f}, {iconSpace, box.size.y}});
    AddText(*iconBox, "Icon", icon, screen::fonts::kIcons, screen::main::kPillIconSize, palette::kWhite,
            true);
    GameObject* textBox = UiNode(*object, "CaptionBox",
                                 {{(box.size.x + iconSpace * 0.9f) / 2.0f, box.size.y / 2.0f},
                                  {box.size.x - iconSpace * 1.3f, box.size.y}});
    UiLabel* label = AddText(*textBox, "Caption", text, screen::fonts::kDisplay, screen::main::kPillTextSize,
                             palette::kWhite, true);
    // Callers that never change the text can pass null; others get the label to update later.
    if (caption != nullptr) {
        *caption = label;
    }
    AddButton(*object, std::move(onClick));
    return object;
}

// Draws a coin from two nested discs, all in proportion to the width: at 100 wide the rim is 9
// thick and the inner ring 50 across with a 6 thick edge. The inner face has a clear fill, so the
// gold beneath shows through.
GameObject* CoinBadge(GameObject& parent, const std::string& name, const screen::Box& box) {
    GameObject* coin = UiNode(parent, name, box);
    auto* rim = AddPanel(*coin, palette::kGold, box.size.x / 2.0f, false);
    rim->borderWidth = box.size.x * 0.09f;
    rim->borderColor = palette::kGoldEdge;
    const float inner = box.size.x * 0.5f;
    GameObject* face = UiNode(*coin, "Face", {{box.size.x / 2.0f, box.size.y / 2.0f}, {inner, inner}});
    auto* ring = AddPanel(*face, palette::kClear, inner / 2.0f, false);
    ring->borderWidth = box.size.x * 0.06f;
    ring->borderColor = palette::kGoldShine;
    return coin;
}

GameObject* HeaderStrip(GameObject& canvas, const std::string& name) {
    GameObject* strip = UiNode(canvas, name, {{0.0f, 0.0f}, {0.0f, screen::header::kHeight}});
    auto* rect = strip->GetComponent<UiRect>();
    // Anchors from 0 to 1 stretch the strip across the canvas, which is why its box has no width.
    // This replaces the centred pivot that UiNode set, so it has to follow that call.
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rect->SetPivot({0.5f, 0.0f});
    return strip;
}

// A zero-width node pinned to the strip's right end, so children placed at negative x keep their
// distance from that edge whatever the strip's width.
GameObject* RightCorner(GameObject& strip) {
    GameObject* corner = UiNode(strip, "RightCorner", {{0.0f, 0.0f}, {0.0f, screen::header::kHeight}});
    auto* rect = corner->GetComponent<UiRect>();
    rect->SetAnchors({1.0f, 0.0f}, {1.0f, 0.0f});
    rect->SetPivot({1.0f, 0.0f});
    return corner;
}

// Returns the value label, which reads "0" until the caller writes to it. The icon's diameter is a
// header constant, not derived from the box, so the pill's height has to suit it.
UiLabel* CounterPill(GameObject& parent, const std::string& name, const screen::Box& box, bool coin) {
    GameObject* pill = UiNode(parent, name, box);
    AddPanel(*pill, palette::kPill, box.size.y / 2.0f, false);
    const float d = screen::header::kCoinDiameter;
    const screen::Box iconBox{{box.size.y / 2.0f + 4.0f, box.size.y / 2.0f}, {d, d}};
    if (coin) {
        CoinBadge(*pill, "Coin", iconBox);
    } else {
        GameObject* icon = UiNode(*pill, "IconBox", iconBox);
        AddText(*icon, "Icon", screen::icons::kTrophy, screen::fonts::kIcons, d * 0.85f, palette::kGold,
                false);
    }
    // The value takes what is left beside the icon: in a 200 by 60 pill it is centred at 130 and
    // 120 wide, spanning 70 to 190. That leaves 10 free at either side.
    GameObject* value = UiNode(*pill, "ValueBox",
                               {{(box.size.x + box.size.y) / 2.0f, box.size.y / 2.0f},
                                {box.size.x - box.size.y - 20.0f, box.size.y}});
    return AddText(*value, "Value", "0", screen::fonts::kDisplay, screen::header::kTextSize, palette::kWhite,
                   true);
}
