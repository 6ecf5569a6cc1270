/*
 * Reads and writes the selected index directly in the settings store; an index never stored reads
 * as 0.
 */
#include "game/characters/CharacterManager.h"

#include "platform/store/Settings.h"

int CharacterManager::CurrentCharacterIndex() const {
    return engine::Settings::GetInt(CURRENT_CHARACTER_KEY, 0);
}

void CharacterManager::SetCurrentCharacterIndex(int index) {
    engine::Settings::SetInt(CURRENT_CHARACTER_KEY, index);
    engine::Settings::Save();
}
