#include "characters/CharacterManager.h"

#include "platform/store/PlayerPrefs.h"

int CharacterManager::CurrentCharacterIndex() const {
    return engine::PlayerPrefs::GetInt(CURRENT_CHARACTER_KEY, 0);
}

void CharacterManager::SetCurrentCharacterIndex(int index) {
    engine::PlayerPrefs::SetInt(CURRENT_CHARACTER_KEY, index);
    engine::PlayerPrefs::Save();
}
