#pragma once

#include <string>

#include "platform/core/Component.h"

/// A character of the catalogue: its name (the key of its unlock flag), price and free flag.
class Character : public engine::ComponentOf<Character> {
public:
    /// Position in the catalogue; written on display copies.
    int characterSequenceNumber = 0;
    /// Upper-cased when the component is created.
    std::string characterName;
    /// Coins needed to unlock.
    int price = 0;
    bool isFree = false;

    bool IsUnlocked() const;
    /// Unlocks for `price` coins; false when the balance does not cover it.
    bool Unlock();

    void Awake() override;
};
