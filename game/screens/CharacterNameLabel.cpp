#include "game/screens/CharacterNameLabel.h"

#include "game/characters/Character.h"
#include "game/characters/CharacterScroller.h"

void CharacterNameLabel::Update() {
    CharacterScroller* scroller = CharacterScroller::Instance();
    engine::UiLabel* text = label.Get();
    if (scroller == nullptr || text == nullptr) {
        return;
    }
    const engine::GameObject* centred = scroller->currentCharacter.Get();
    if (centred == shown_) {
        return;
    }
    shown_ = centred;
    const Character* character = centred != nullptr ? centred->GetComponent<Character>() : nullptr;
    text->SetText(character != nullptr ? character->characterName : "");
}
