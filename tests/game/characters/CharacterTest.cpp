/*
 * Checks how characters are unlocked, paid for, selected and worn, by reading the same state from
 * several sides: the character's own answer, the wallet, the stored settings and the model under
 * the player. Settings outlive a scene, so tests reopen the store to prove a value was saved and
 * load the scene again to see the player dressed from it. Helpers that use the manager, wallet or
 * player need a loaded scene first.
 */
#include <string>
#include <vector>

#include "game/characters/Character.h"
#include "game/characters/CharacterManager.h"
#include "game/player/PlayerController.h"
#include "game/progress/CoinManager.h"
#include "platform/core/GameObject.h"
#include "platform/store/Settings.h"
#include "tests/support/GameFixture.h"

namespace {

using engine::GameObject;
using engine::Settings;
using Quillo::CoinManager;

class CharacterTest : public GameFixture {
protected:
    CharacterManager& Manager() { return *CharacterManager::Instance(); }
    CoinManager& Wallet() { return *CoinManager::Instance(); }

    /// A scene copy of a catalogue entry, as the carousel shows it (copies upper-case their names).
    Character& Copy(int index) {
        // The bounds-checked access makes a -1 from FirstPaid() fail here instead of reading
        // outside the catalogue.
        const GameObject& source = *Manager().characters.at(index);
        GameObject* copy =
            runtime->Instantiate(source, source.GetTransform().Position(), source.GetTransform().Rotation());
        return *copy->GetComponent<Character>();
    }

    /// A character of the test's own, on a scene object.
    Character& Make(const std::string& name, int price) {
        GameObject* object = runtime->CreateObject("Character " + name);
        // Kept inactive while the component is added and filled in, because activation is what
        // upper-cases the name; on an active object that would happen before the name is set.
        object->SetActive(false);
        auto* character = object->AddComponent<Character>();
        character->characterName = name;
        character->price = price;
        object->SetActive(true);
        return *character;
    }

    /// The index of the first character that costs coins.
    int FirstPaid() {
        for (int i = 0; i < static_cast<int>(Manager().characters.size()); ++i) {
            if (!Manager().characters[i]->GetComponent<Character>()->isFree) {
                return i;
            }
        }
        return -1;
    }

    // Hands the wallet only the difference: with 25 coins held, a target of 150 adds 125. A lower
    // target passes a negative amount.
    void SetBalance(int coins) { Wallet().AddCoins(coins - Wallet().Coins()); }

    /// The catalogue index of the model the player wears, or -1 if none.
    int WornIndex() {
        auto* worn = PlayerController::Instance()->GetGameObject().GetComponentInChildren<Character>();
        return worn != nullptr ? worn->characterSequenceNumber : -1;
    }
};

TEST_F(CharacterTest, AFreshInstallWearsTheFirstAndUnlocksOnlyTheFreeOnes) {
    LoadScene();
    RunFrames(1);
    EXPECT_EQ(Manager().CurrentCharacterIndex(), 0);
    EXPECT_FALSE(Settings::HasKey(CharacterManager::CURRENT_CHARACTER_KEY));
    ASSERT_GE(Manager().characters.size(), 2u);
    ASSERT_GE(FirstPaid(), 0);
    for (int i = 0; i < static_cast<int>(Manager().characters.size()); ++i) {
        // The copy's name is already upper-cased, so the HasKey check below asks for the very key
        // an unlock would write.
        Character& character = Copy(i);
        SCOPED_TRACE(character.characterName);
        EXPECT_FALSE(Settings::HasKey(character.characterName));
        EXPECT_EQ(character.IsUnlocked(), character.isFree);
    }
    EXPECT_EQ(WornIndex(), 0);
}

TEST_F(CharacterTest, UnlockingNeedsTheWholePriceAndHappensOnce) {
    struct Case {
        int balanceOverPrice;
        bool unlocks;
    };
    // The exact price, one coin short and 25 over. At a price of 50 the wallet starts with 50, 49
    // or 75 and ends with 0, 49 or 25.
    for (const Case c : {Case{0, true}, Case{-1, false}, Case{25, true}}) {
        SCOPED_TRACE(c.balanceOverPrice);
        ReopenStore();
        // Wipes the flag stored by the previous case; otherwise the one-coin-short case would find
        // the character already unlocked.
        Settings::DeleteAll();
        LoadScene();
        Wallet().Reset();
        Character& character = Copy(FirstPaid());
        const std::string key = character.characterName;
        ASSERT_GT(character.price, 0);
        SetBalance(character.price + c.balanceOverPrice);

        EXPECT_EQ(character.Unlock(), c.unlocks);
        EXPECT_EQ(character.IsUnlocked(), c.unlocks);
        EXPECT_EQ(Settings::HasKey(key), c.unlocks);
        EXPECT_EQ(Wallet().Coins(), c.unlocks ? c.balanceOverPrice : character.price + c.balanceOverPrice);
        if (!c.unlocks) {
            continue;
        }
        // Already unlocked: no coins leave, however many there are.
        const int left = Wallet().Coins();
        // True here means the character is unlocked, not that a purchase was made.
        EXPECT_TRUE(character.Unlock());
        EXPECT_EQ(Wallet().Coins(), left);
        // In the exact-price case the wallet was empty, so a second charge could not have shown.
        // Three times the price leaves room for one.
        SetBalance(character.price * 3);
        EXPECT_TRUE(character.Unlock());
        EXPECT_EQ(Wallet().Coins(), character.price * 3);

        // The flag is on disk, not only in this process.
        ReopenStore();
        EXPECT_EQ(Settings::GetInt(key, 0), 1);
        // A new copy has no memory of the purchase, so its answer has to come from the stored
        // flag.
        EXPECT_TRUE(Copy(FirstPaid()).IsUnlocked());
    }
}

TEST_F(CharacterTest, TheUnlockFlagIsTheUpperCasedName) {
    LoadScene();
    Character& lower = Make("sparkle", 40);
    // Differs from the first only in letter case, so both end up sharing one flag.
    Character& mixed = Make("SpArKlE", 40);
    EXPECT_EQ(lower.characterName, "SPARKLE");
    EXPECT_EQ(mixed.characterName, "SPARKLE");
    SetBalance(40);
    ASSERT_TRUE(lower.Unlock());
    EXPECT_EQ(Settings::GetInt("SPARKLE", 0), 1);
    EXPECT_FALSE(Settings::HasKey("sparkle"));
    EXPECT_TRUE(mixed.IsUnlocked());
    // Enough to pay the 40 again: a second charge would leave 60.
    SetBalance(100);
    EXPECT_TRUE(mixed.Unlock());
    EXPECT_EQ(Wallet().Coins(), 100);
}

TEST_F(CharacterTest, AFreeCharacterStoresNothingAndCostsNothing) {
    LoadScene();
    Character& free = Make("Freebie", 500);
    // With a price of 500 and 3 coins, only the free flag can make the unlock succeed.
    free.isFree = true;
    SetBalance(3);
    EXPECT_TRUE(free.IsUnlocked());
    EXPECT_TRUE(free.Unlock());
    EXPECT_EQ(Wallet().Coins(), 3);
    EXPECT_FALSE(Settings::HasKey("FREEBIE"));
}

TEST_F(CharacterTest, TheSelectionIsStoredAndWornAfterAReload) {
    LoadScene();
    const int last = static_cast<int>(Manager().characters.size()) - 1;
    Manager().SetCurrentCharacterIndex(last);
    // Reopened before reading, so the index comes from what was saved.
    ReopenStore();
    EXPECT_EQ(Manager().CurrentCharacterIndex(), last);
    LoadScene();
    RunFrames(1);
    EXPECT_EQ(WornIndex(), last);
}

TEST_F(CharacterTest, AStoredIndexOutsideTheCatalogueStillWearsACharacter) {
    LoadScene();
    const int count = static_cast<int>(Manager().characters.size());
    struct Case {
        int stored;
        int worn;
    };
    // Both edges and values well past them: in a catalogue of ten, 99 and 10 wear index 9, while
    // -3 and -1 wear index 0.
    for (const Case c : {Case{99, count - 1}, Case{count, count - 1}, Case{-3, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.stored);
        Settings::SetInt(CharacterManager::CURRENT_CHARACTER_KEY, c.stored);
        // Loaded after the index is stored, since the player is dressed from it as the scene
        // starts.
        LoadScene();
        RunFrames(1);
        EXPECT_EQ(WornIndex(), c.worn);
        // Exactly one model: the stand-in is gone and nothing was read past the catalogue.
        EXPECT_EQ(
            PlayerController::Instance()->GetGameObject().GetComponentsInChildren<engine::Animator>().size(),
            1u);
        // Nothing corrects what is stored.
        EXPECT_EQ(Manager().CurrentCharacterIndex(), c.stored);
    }
}

}  // namespace
