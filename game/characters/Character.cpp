#include "characters/Character.h"

#include <cctype>

#include "platform/store/PlayerPrefs.h"
#include "progress/CoinManager.h"

void Character::Awake() {
    for (char& c : characterName) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
}

bool Character::IsUnlocked() const {
    return isFree || engine::PlayerPrefs::GetInt(characterName, 0) == 1;
}

bool Character::Unlock() {
    if (isFree) {
        return true;
    }
    if (engine::PlayerPrefs::GetInt(characterName, 0) == 1) {
        return true;
    }
    Quillo::CoinManager* wallet = Quillo::CoinManager::Instance();
    if (wallet != nullptr && wallet->Coins() >= price) {
        engine::PlayerPrefs::SetInt(characterName, 1);
        engine::PlayerPrefs::Save();
        wallet->RemoveCoins(price);
        return true;
    }
    return false;
}
