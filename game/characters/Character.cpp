/*
 * Keeps a character's unlock flag in the settings store under its upper-cased name, so that checks
 * and purchases made after Awake share one key.
 */
#include "game/characters/Character.h"

#include <cctype>

#include "game/progress/CoinManager.h"
#include "platform/store/Settings.h"

void Character::Awake() {
    for (char& c : characterName) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
}

bool Character::IsUnlocked() const {
    return isFree || engine::Settings::GetInt(characterName, 0) == 1;
}

bool Character::Unlock() {
    if (isFree) {
        return true;
    }
    if (engine::Settings::GetInt(characterName, 0) == 1) {
        return true;
    }
    Quillo::CoinManager* wallet = Quillo::CoinManager::Instance();
    // A balance equal to the price is enough: 100 coins cover a price of 100.
    if (wallet != nullptr && wallet->Coins() >= price) {
        engine::Settings::SetInt(characterName, 1);
        engine::Settings::Save();
        wallet->RemoveCoins(price);
        return true;
    }
    return false;
}
