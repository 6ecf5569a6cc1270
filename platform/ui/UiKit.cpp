/*
 * Builds UI trees in small steps: some functions create a child object with a UiRect, the others
 * put one component on an existing object and set its fields. No state is kept here. The panel,
 * label and button helpers add no UiRect, and UiSystem draws and presses only objects that have
 * one, so make the object first.
 */
#include "platform/ui/UiKit.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"

namespace engine::UiKit {

GameObject* Node(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position,
                 Vector2 size) {
    GameObject* object = GameObject::Create(name, &parent);
    // With anchor (1,1) and position (-20,-20), the object's bottom-right corner sits 20 units
    // inside the parent's.
    object->AddComponent<UiRect>()->Place(anchor, position, size);
    return object;
}

GameObject* Fill(GameObject& parent, const std::string& name) {
    GameObject* object = GameObject::Create(name, &parent);
    object->AddComponent<UiRect>()->Fill();
    return object;
}

Canvas* AddCanvas(GameObject& object, int sortOrder) {
    auto* canvas = object.AddComponent<Canvas>();
    canvas->sortOrder = sortOrder;
    // Needs no placing: the layout pass gives a canvas root the whole screen.
    object.AddComponent<UiRect>();
    return canvas;
}

UiImage* AddPanel(GameObject& object, Color color, float cornerRadius) {
    auto* image = object.AddComponent<UiImage>();
    image->color = color;
    image->cornerRadius = cornerRadius;
    return image;
}

void AddShadow(UiImage& image, float size, Vector2 offset, Color color) {
    image.shadowSize = size;
    image.shadowOffset = offset;
    image.shadowColor = color;
}

UiLabel* AddLabel(GameObject& object, const std::string& text, const std::string& font, float size,
                  Color color) {
    auto* label = object.AddComponent<UiLabel>();
    label->font = font;
    label->fontSize = size;
    label->color = color;
    label->SetText(text);
    return label;
}

UiButton* AddButton(GameObject& object, std::function<void()> onClick) {
    auto* button = object.AddComponent<UiButton>();
    // Without a callback the button still takes presses and counts clicks.
    if (onClick) {
        button->AddListener(std::move(onClick));
    }
    return button;
}

}  // namespace engine::UiKit
