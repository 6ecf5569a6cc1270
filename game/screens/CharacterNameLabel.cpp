#include "game/screens/CharacterNameLabel.h"

#include "game/characters/Character.h"
#include "game/characters/CharacterScroller.h"
#include "platform/core/Input.h"

void CharacterNameLabel::Update() {
    CharacterScroller* scroller = CharacterScroller::Instance();
    engine::UiLabel* text = label.Get();
    if (scroller == nullptr || text == nullptr) {
        return;
    }
    // While a drag holds the row, the copy under the centre now, so the name follows the finger;
    // else the one in or gliding to the centre, so a click on a chevron names its choice at once.
    const bool dragging = scroller->hasMoved && engine::Input::GetMouseButton();
    const engine::GameObject* centred =
        dragging ? scroller->NearestToCentre() : scroller->currentCharacter.Get();
    if (centred == shown_) {
        return;
    }
    shown_ = centred;
    const Character* character = centred != nullptr ? centred->GetComponent<Character>() : nullptr;
    text->SetText(character != nullptr ? character->characterName : "");
}
