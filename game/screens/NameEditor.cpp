/*
 * Edits the player's name by one of two routes that both end in Save: a native prompt that returns
 * the whole answer at once, or typing that Update gathers in typed_ and redraws with a blinking
 * caret. Save checks the name, hands it to the services and leaves saving_ set until their
 * callback comes; meanwhile Edit refuses to begin. The label is then filled from the services' own
 * name, so after a failed rename it shows what they hold. Text is UTF-8, counted and deleted by
 * character rather than by byte.
 */
#include "game/screens/NameEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/BackKeyViews.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/services/GameServices.h"
#include "platform/store/Settings.h"
#include "platform/system/TextPrompt.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"

namespace {

constexpr const char* kOffline = "Offline";
constexpr const char* kQuestion = "Your name on the leaderboard (1 to 16 characters)";
// The caret blinks on real time: the panel is shown over a game that may stand still.
constexpr float kBlinkSeconds = 0.5f;
constexpr float kCaretGap = 6.0f;

// UTF-8 bytes of the form 10xxxxxx continue a character: in C3 A9 the second byte gives A9 & C0 =
// 80, so the pair counts as one character.
bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

int CountCharacters(std::string_view text) {
    int count = 0;
    for (const char c : text) {
        count += IsContinuation(static_cast<unsigned char>(c)) ? 0 : 1;
    }
    return count;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

// Takes a lead byte together with its continuation bytes, so the length limit cannot split a
// character. Control characters and stray continuation bytes are dropped, and so is whatever comes
// after the text is full.
std::string NameEditor::Append(std::string text, std::string_view typed) {
    std::size_t i = 0;
    while (i < typed.size()) {
        std::size_t end = i + 1;
        while (end < typed.size() && IsContinuation(static_cast<unsigned char>(typed[end]))) {
            ++end;
        }
        const std::string_view character = typed.substr(i, end - i);
        const auto lead = static_cast<unsigned char>(character.front());
        // Control characters, and C1 controls (U+0080 to U+009F, C2 80 to C2 9F).
        const bool control =
            lead < 0x20 || lead == 0x7F ||
            (lead == 0xC2 && character.size() > 1 && static_cast<unsigned char>(character[1]) < 0xA0);
        if (!control && !IsContinuation(lead) && CountCharacters(text) < kMaxLength) {
            text += character;
        }
        i = end;
    }
    return text;
}

// Continuation bytes go first, then the byte before them, so one press removes C3 A9 whole. Empty
// text stays empty.
std::string NameEditor::DropLast(std::string text) {
    while (!text.empty() && IsContinuation(static_cast<unsigned char>(text.back()))) {
        text.pop_back();
    }
    if (!text.empty()) {
        text.pop_back();
    }
    return text;
}

void NameEditor::OnEnable() {
    editing_ = false;
    if (caret) {
        caret->SetActive(false);
    }
    // A rename may still be under way from before the panel was hidden; its name and status stay
    // until the callback replaces them.
    if (!saving_) {
        SetStatus("");
        const std::string name = engine::GameServices::Current().PlayerName();
        ShowName(name.empty() ? kOffline : name);
    }
}

void NameEditor::Edit() {
    const std::string current = engine::GameServices::Current().PlayerName();
    if (current.empty() || saving_ || editing_) {
        return;
    }
    SetStatus("");
    if (engine::TextPrompt::Native()) {
        if (std::optional<std::string> answer = engine::TextPrompt::Ask(kQuestion, current)) {
            Save(*answer);
        }
        return;
    }
    editing_ = true;
    typed_ = current;
    blink_ = 0.0f;
    ShowName(typed_);
    if (caret) {
        caret->SetActive(true);
        // The callback can outlive this component, so it holds a Ref and tests it instead of
        // capturing a bare pointer.
        engine::BackKeyViews::Opened(*caret, [self = engine::Ref<NameEditor>(this)] {
            if (self) {
                self->Cancel();
            }
        });
    }
}

void NameEditor::Cancel() {
    editing_ = false;
    if (caret) {
        caret->SetActive(false);
    }
    const std::string name = engine::GameServices::Current().PlayerName();
    ShowName(name.empty() ? kOffline : name);
}

bool NameEditor::Save(std::string_view name) {
    const std::string chosen(Trimmed(name));
    const int length = CountCharacters(chosen);
    // Append drops what a name may not hold, so a name that comes back unchanged passes. The
    // prompt's answer has not been through that filter before.
    if (length < 1 || length > kMaxLength || Append("", chosen) != chosen) {
        SetStatus(length < 1 ? "A name needs at least one character"
                             : "A name is up to 16 letters, digits, signs and spaces");
        return false;
    }
    editing_ = false;
    if (caret) {
        caret->SetActive(false);
    }
    // Set before the call: if the callback ran inside RenamePlayer, setting these afterwards would
    // leave the editor stuck in its saving state.
    saving_ = true;
    ShowName(chosen);
    SetStatus("Saving...");
    engine::GameServices::Current().RenamePlayer(
        chosen, [self = engine::Ref<NameEditor>(this), chosen](const std::string& error) {
            if (!self) {
                return;
            }
            self->saving_ = false;
            if (error.empty()) {
                // Stored only on success, so the store does not keep a name the services refused.
                engine::Settings::SetString(kNameKey, chosen);
                self->SetStatus("");
            } else {
                self->SetStatus(error);
            }
            const std::string shown = engine::GameServices::Current().PlayerName();
            self->ShowName(shown.empty() ? kOffline : shown);
        });
    return true;
}

void NameEditor::Update() {
    if (!editing_) {
        return;
    }
    // Typed text is added before deletions and Enter are handled, so a save includes the
    // characters that arrived in the same frame.
    typed_ = Append(typed_, engine::Input::TypedText());
    for (int i = engine::Input::EditKeyPresses(engine::InputEvent::Key::Backspace); i > 0; --i) {
        typed_ = DropLast(typed_);
    }
    if (engine::Input::EditKeyPresses(engine::InputEvent::Key::Enter) > 0) {
        // A refused name leaves editing_ set, so typing simply goes on with the reason shown.
        if (Save(typed_)) {
            return;
        }
    }
    ShowName(typed_);
    blink_ += engine::Time::UnscaledDeltaTime();
    auto* bar = caret ? caret->GetComponent<engine::UiRect>() : nullptr;
    const auto* field = textBox ? textBox->GetComponent<engine::UiRect>() : nullptr;
    if (bar != nullptr && field != nullptr && nameLabel) {
        // Just after the text's end, the text being laid out from the field's left.
        const float width = field->Size().x;
        // Capped at the field's width, so a long name cannot push the caret further than the gap
        // beyond the box.
        const float end = std::min(width, nameLabel->PreferredSize(width).x);
        bar->SetPosition({end + kCaretGap, field->Size().y * 0.5f});
        // One cycle lasts 1 s: at blink_ = 1.3 the remainder 0.3 shows the caret, at 1.7 the
        // remainder 0.7 hides it.
        bar->alpha = std::fmod(blink_, kBlinkSeconds * 2.0f) < kBlinkSeconds ? 1.0f : 0.0f;
    }
}

void NameEditor::ShowName(const std::string& text) {
    if (nameLabel && nameLabel->Text() != text) {
        nameLabel->SetText(text);
    }
}

void NameEditor::SetStatus(const std::string& text) {
    if (status && status->Text() != text) {
        status->SetText(text);
    }
}
