#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace engine {
class UiLabel;
}

/// The player's name in the settings panel, as the online services know it. A press edits it: typed
/// into the field itself with a caret on the desktop (Backspace deletes, Enter saves, Escape, the back
/// key, cancels), the browser's own prompt in a page. A name is 1 to 16 printable characters without
/// spaces at its ends; a saved one goes to the services, whose boards then show it, and to the store.
/// Offline the field says so and takes no press.
class NameEditor : public engine::ComponentOf<NameEditor> {
public:
    engine::Ref<engine::UiLabel> nameLabel;
    /// The box the name is laid out in, from its left; the caret is its child.
    engine::Ref<engine::GameObject> textBox;
    /// Shown only while typing; the back key's view while it is.
    engine::Ref<engine::GameObject> caret;
    /// A line under the field: "Saving..." or why the name was not changed.
    engine::Ref<engine::UiLabel> status;

    static constexpr int kMaxLength = 16;
    /// Where the chosen name is kept, the name a new device registers with.
    static constexpr const char* kNameKey = "online_name";

    void OnEnable() override;
    void Update() override;

    /// The field was pressed: starts typing (or asks the browser's prompt).
    void Edit();
    /// Saves `name` with its ends' spaces trimmed; false, with the reason shown, when it cannot be a name.
    bool Save(std::string_view name);
    void Cancel();
    bool Editing() const { return editing_; }

    /// `typed` added to `text`, without control characters, up to kMaxLength characters.
    static std::string Append(std::string text, std::string_view typed);
    /// `text` without its last character.
    static std::string DropLast(std::string text);

private:
    void ShowName(const std::string& text);
    void SetStatus(const std::string& text);

    bool editing_ = false;
    bool saving_ = false;
    std::string typed_;
    float blink_ = 0.0f;
};
