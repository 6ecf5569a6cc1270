/*
 * Builds the settings card under a canvas and hands its moving parts to the objects that run it.
 * ComposeSettingsPanel makes a dimmed, press-blocking root, then the card with its title, close
 * button, name row and three on/off rows, and leaves the root hidden. The manager receives the
 * root and the toggle faces; the NameEditor receives the label, caret, text box and status line it
 * works on. Presses on the close button and the toggles go back through the ManagerCall with a
 * pointer to the UIManager method to run.
 */
#include "game/frontend/SceneLayout.h"
#include "game/frontend/ScreenBuilders.h"
#include "game/frontend/ScreenWidgets.h"
#include "game/screens/NameEditor.h"
#include "game/screens/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiBlocker.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"

using engine::GameObject;
namespace palette = screen::palette;
namespace fonts = screen::fonts;
namespace layout = screen::settings;

namespace {

// One face of a toggle: a pill with an icon and ON or OFF.
GameObject* ToggleFace(GameObject& card, const std::string& name, const screen::Box& box, bool on,
                       const char* icon, const ManagerCall& call, void (UIManager::*action)()) {
    // The click keeps its own copies of `call` and `action`, because the references passed in need
    // not outlive the composing call. The `on` flag picks only the colour and caption; the action
    // comes from the caller and is the same for both faces of a toggle.
    return PillButton(card, name, box, on ? palette::kOn : palette::kOff, icon,
                      on ? screen::text::kOn : screen::text::kOff, [call, action] { call(action); });
}

// The label covers the whole row box, so aligning it left starts the text at the box's left edge,
// whatever its length.
void RowLabel(GameObject& card, const std::string& name, const screen::Box& box, const char* text) {
    GameObject* row = UiNode(card, name, box);
    engine::UiLabel* label =
        AddText(*row, "Text", text, fonts::kDisplay, layout::kRowTextSize, palette::kInk, false);
    label->align = engine::TextAlign::Left;
}

// The player's name: the field is one button that starts editing; the caret and the status line are
// the editor's.
void ComposeNameRow(GameObject& card) {
    GameObject* caption = UiNode(card, "NameCaption", layout::kNameCaption);
    AddText(*caption, "Text", screen::text::kYourName, fonts::kDisplay, layout::kNameCaptionSize,
            palette::kOff, false);
    GameObject* field = UiNode(card, screen::names::kNameField, layout::kNameField);
    engine::UiImage* fill = AddPanel(*field, layout::kNameFieldFill, layout::kNameFieldRadius, false);
    fill->borderColor = layout::kNameFieldBorder;
    fill->borderWidth = layout::kNameFieldBorderWidth;
    auto* editor = field->AddComponent<NameEditor>();
    // The click holds a Ref and tests it before each use, so a press that comes after the editor
    // is gone does nothing.
    AddButton(*field, [editor = engine::Ref<NameEditor>(editor)] {
        if (editor) {
            editor->Edit();
        }
    });
    // Starts empty: only the look is set here, and the string is left to the editor, which gets
    // the label, the box around it and the caret.
    GameObject* text = UiNode(*field, screen::names::kNameText, layout::kNameText);
    editor->nameLabel =
        AddText(*text, "Text", "", fonts::kDisplay, layout::kNameTextSize, palette::kInk, false);
    editor->nameLabel->align = engine::TextAlign::Left;
    // A child of the text box, not of the field, so its position is measured in the same space as
    // the text it stands beside.
    GameObject* caret = UiNode(*text, screen::names::kNameCaret, layout::kNameCaret);
    AddPanel(*caret, palette::kMenuIcon, 3.0f, false);
    // Hidden until editing shows it; otherwise a caret would stand in a field nobody is typing in.
    caret->SetActive(false);
    editor->caret = caret;
    editor->textBox = text;
    GameObject* pencil = UiNode(*field, "Pencil", layout::kNamePencil);
    AddText(*pencil, "Icon", screen::icons::kPencil, fonts::kIcons, layout::kNamePencilSize,
            palette::kMenuIcon, false);
    // Hangs on the card rather than the field, so its box is in card coordinates and the line is
    // not part of the field's button.
    GameObject* status = UiNode(card, screen::names::kNameStatus, layout::kNameStatus);
    editor->status =
        AddText(*status, "Text", "", fonts::kDisplay, layout::kNameStatusSize, palette::kReward, false);
}

}  // namespace

// Call once per canvas: each call makes a new tree and overwrites the manager's pointers to it.
// `call` is copied into every click that needs it, but `manager` is only written to here.
void ComposeSettingsPanel(GameObject& canvas, UIManager& manager, const ManagerCall& call) {
    GameObject* root = UiFill(canvas, "SettingsUI");
    manager.settingsUI = root;
    AddPanel(*root, palette::kDim, 0.0f, false);
    // Sits on the full-size root, so presses beside the card stop at the panel instead of reaching
    // the screen behind it.
    root->AddComponent<engine::UiBlocker>();

    GameObject* column = UiColumn(*root);
    GameObject* card = UiNode(*column, "Card", layout::kCard);
    AddPanel(*card, palette::kCard, screen::shape::kCardRadius, true);

    GameObject* title = UiNode(*card, "Title", layout::kTitle);
    AddText(*title, "Text", screen::text::kSettings, fonts::kDisplay, layout::kTitleSize, palette::kInk,
            false);
    RoundButton(*card, screen::names::kSettingsClose, layout::kClose, palette::kReward, screen::icons::kClose,
                palette::kWhite, [call] { call(&UIManager::HideSettingsUI); });

    ComposeNameRow(*card);

    RowLabel(*card, "SoundLabel", layout::kSoundLabel, screen::text::kSound);
    // Both faces share one box and one action, so only one of them should show at a time. Both are
    // left active here; the manager gets the two objects and with them the choice.
    manager.soundOnBtn = ToggleFace(*card, "SoundOnButton", layout::kSoundToggle, true,
                                    screen::icons::kSoundOn, call, &UIManager::ToggleSound);
    manager.soundOffBtn = ToggleFace(*card, "SoundOffButton", layout::kSoundToggle, false,
                                     screen::icons::kSoundOff, call, &UIManager::ToggleSound);
    RowLabel(*card, "MusicLabel", layout::kMusicLabel, screen::text::kMusic);
    manager.musicOnBtn = ToggleFace(*card, "MusicOnButton", layout::kMusicToggle, true, screen::icons::kMusic,
                                    call, &UIManager::ToggleMusic);
    manager.musicOffBtn = ToggleFace(*card, "MusicOffButton", layout::kMusicToggle, false,
                                     screen::icons::kMusic, call, &UIManager::ToggleMusic);

    RowLabel(*card, "VibrationLabel", layout::kVibrationLabel, screen::text::kVibration);
    manager.vibrationOnBtn = ToggleFace(*card, "VibrationOnButton", layout::kVibrationToggle, true,
                                        screen::icons::kVibration, call, &UIManager::ToggleVibration);
    manager.vibrationOffBtn = ToggleFace(*card, "VibrationOffButton", layout::kVibrationToggle, false,
                                         screen::icons::kVibration, call, &UIManager::ToggleVibration);

    GameObject* version = UiNode(*card, "Version", layout::kVersion);
    AddText(*version, "Text", screen::text::kVersion, fonts::kDisplay, layout::kVersionSize, palette::kOff,
            false);
    // Done last, once the tree is complete, so the panel starts closed; `manager.settingsUI` is
    // the handle to open it with.
    root->SetActive(false);
}
