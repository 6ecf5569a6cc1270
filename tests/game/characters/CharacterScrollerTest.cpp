#include <cmath>
#include <string>
#include <vector>

#include "game/characters/Character.h"
#include "game/characters/CharacterManager.h"
#include "game/characters/CharacterScroller.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/progress/CoinManager.h"
#include "game/progress/SoundManager.h"
#include "game/screens/UIManager.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Settings.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"
#include "tests/support/ScreensFixture.h"

namespace {

using engine::GameObject;
using engine::InputEvent;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;

// A drag of d pixels within one frame of length f moves the row d / 40 units: (d / f / 10) × 0.25 × f.
constexpr float kUnitsPerPixel = 1.0f / 40.0f;
// Where the drags press: empty canvas above the carousel's buttons.
constexpr Vector2 kDragAt{270.0f, 300.0f};

class CharacterScrollerTest : public ScreensFixture {
protected:
    /// Opens the carousel over a catalogue cut to its first `count` entries, `stored` as the selection.
    void OpenCarousel(int count, int stored) {
        LoadScreens([&] {
            CharacterManager::Instance()->characters.resize(count);
            engine::Settings::SetInt(CharacterManager::CURRENT_CHARACTER_KEY, stored);
        });
        Open();
    }
    void Open() {
        Screens().ShowCharacterSelectionScene();
        RunFrames(1);
        ASSERT_NE(Scroller(), nullptr);
    }
    CharacterScroller& Row() { return *Scroller(); }
    Vector3 At(int i) { return Row().listCharacter.at(i)->GetTransform().LocalPosition(); }
    Vector3 ScaleOf(int i) { return Row().listCharacter.at(i)->GetTransform().LocalScale(); }
    void Place(int i, float x) {
        engine::Transform& t = Row().listCharacter.at(i)->GetTransform();
        t.SetLocalPosition({x, t.LocalPosition().y, t.LocalPosition().z});
    }
    int IndexOf(const Ref<GameObject>& copy) {
        for (std::size_t i = 0; i < Row().listCharacter.size(); ++i) {
            if (Row().listCharacter[i].Get() == copy.Get()) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    void Down(Vector2 at) { Pointer(InputEvent::Type::PointerDown, at); }
    void Move(Vector2 at) { Pointer(InputEvent::Type::PointerMove, at); }
    void Up(Vector2 at) { Pointer(InputEvent::Type::PointerUp, at); }
    /// Press, then one horizontal move of `pixels` in the next frame; the pointer stays held.
    void DragBy(float pixels) {
        Down(kDragAt);
        Move({kDragAt.x + pixels, kDragAt.y});
    }
    int Ticks() { return Quillo::SoundManager::Instance()->tick.simultaneousPlayCount; }
    static Vector3 Tint(GameObject& copy) {
        const auto renderers = copy.GetComponentsInChildren<engine::MeshRenderer>(true);
        EXPECT_FALSE(renderers.empty());
        const glm::vec4 c = renderers.empty() ? glm::vec4(-1.0f) : renderers[0]->GetColor("_Color");
        EXPECT_EQ(c.a, 1.0f) << "locked characters are silhouettes, not hidden";
        return {c.r, c.g, c.b};
    }
    int WornIndex() {
        auto* worn = PlayerController::Instance()->GetGameObject().GetComponentInChildren<Character>();
        return worn != nullptr ? worn->characterSequenceNumber : -1;
    }
};

TEST_F(CharacterScrollerTest, TheRowIsBuiltAroundTheStoredSelectionClampedIntoTheCatalogue) {
    const struct {
        int count;
        int stored;
        int centred;
    } cases[] = {{5, 7, 4}, {3, 1, 1}, {10, 0, 0}, {4, -3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " entries, stored " + std::to_string(c.stored));
        StartAfresh();
        OpenCarousel(c.count, c.stored);
        ASSERT_EQ(Row().listCharacter.size(), static_cast<std::size_t>(c.count));
        EXPECT_EQ(IndexOf(Row().currentCharacter), c.centred);
        EXPECT_FALSE(Row().lastCurrentCharacter);
        EXPECT_EQ(engine::Settings::GetInt(CharacterManager::CURRENT_CHARACTER_KEY, 99), c.stored);
        EXPECT_EQ(Row().lockColor.a, 0.0f);
        for (int i = 0; i < c.count; ++i) {
            SCOPED_TRACE(i);
            GameObject& copy = *Row().listCharacter[i];
            const Character& character = *copy.GetComponent<Character>();
            EXPECT_EQ(character.characterSequenceNumber, i);
            EXPECT_EQ(copy.Layer(), engine::Layers::NameToLayer("CharacterSelectionUI"));
            EXPECT_NEAR(At(i).x, 3.0f * static_cast<float>(i - c.centred), 1e-5f);
            const bool centre = i == c.centred;
            EXPECT_NEAR(At(i).z, centre ? 2.0f : 0.0f, 1e-5f);
            EXPECT_NEAR(ScaleOf(i).x, centre ? 1.5f : 1.0f, 1e-5f);
            // Free characters are drawn as they are; the others as black silhouettes.
            EXPECT_EQ(Tint(copy), character.isFree ? Vector3(1.0f) : Vector3(0.0f));
        }
    }
}

TEST_F(CharacterScrollerTest, ADragMovesAndScalesTheRowOnlyPastItsThresholds) {
    OpenCarousel(3, 1);
    EXPECT_TRUE(Row().isCurrentCharacterRotating);

    // 30 pixels in one frame: the centred copy ends 0.75 units off the centre.
    DragBy(30.0f);
    EXPECT_TRUE(Row().hasMoved);
    EXPECT_FALSE(Row().isCurrentCharacterRotating) << "a drag stops the spin";
    EXPECT_NEAR(At(1).x, 30.0f * kUnitsPerPixel, 1e-4f);
    EXPECT_NEAR(ScaleOf(1).x, 1.25f, 1e-4f);  // t = 0.5
    EXPECT_NEAR(At(1).z, 1.0f, 1e-4f);
    EXPECT_NEAR(ScaleOf(0).x, 1.0f, 1e-6f);
    EXPECT_NEAR(At(0).z, 0.0f, 1e-6f);

    // 40 pixels up or down since the last accepted sample: this frame moves nothing.
    const float x = At(1).x;
    Move({kDragAt.x + 40.0f, kDragAt.y + 40.0f});
    EXPECT_EQ(At(1).x, x);
    Move({kDragAt.x + 50.0f, kDragAt.y + 10.0f});  // still measured from the last accepted sample
    EXPECT_GT(At(1).x, x);
    Up({kDragAt.x + 50.0f, kDragAt.y + 10.0f});
    RunFrames(30);

    // A 4-pixel wobble and release: no movement, no glide, no sound.
    const Vector3 before = At(0);
    ASSERT_EQ(Ticks(), 0);
    Down(kDragAt);
    Move({kDragAt.x + 4.0f, kDragAt.y});
    Up({kDragAt.x + 4.0f, kDragAt.y});
    EXPECT_FALSE(Row().hasMoved);
    EXPECT_EQ(Ticks(), 0);
    RunFrames(10);
    EXPECT_EQ(At(0), before);
}

TEST_F(CharacterScrollerTest, AReleaseGlidesTheNearestCopyExactlyOntoTheCentreTiesGoingToTheEarlier) {
    OpenCarousel(5, 2);
    // Exactly half-way between copies 1 and 2 when the pointer goes up.
    DragBy(10.0f);
    for (int i = 0; i < 5; ++i) {
        Place(i, 3.0f * static_cast<float>(i - 2) + 1.5f);
    }
    Up({kDragAt.x + 10.0f, kDragAt.y});
    EXPECT_EQ(IndexOf(Row().currentCharacter), 1);
    EXPECT_EQ(IndexOf(Row().lastCurrentCharacter), 2);
    EXPECT_GT(Ticks(), 0) << "a glide ticks";
    RunFrames(30);
    EXPECT_NEAR(At(1).x, 0.0f, 1e-5f);

    // Two units out: 2 / 0.3 = 6.67 units per second, landing exactly, also when the glide's time is
    // no whole number of frames and the last step is cut short.
    for (const float snapTime : {0.3f, 0.31f}) {
        SCOPED_TRACE(snapTime);
        Row().snapTime = snapTime;
        DragBy(10.0f);
        for (int i = 0; i < 5; ++i) {
            Place(i, 2.0f + 10.0f * static_cast<float>(i - 3));
        }
        Up({kDragAt.x + 10.0f, kDragAt.y});
        ASSERT_EQ(IndexOf(Row().currentCharacter), 3);
        const float frame = runtime->FixedClockDelta();
        const float firstStep = 2.0f - At(3).x;
        EXPECT_NEAR(firstStep / frame, 2.0f / snapTime, 1e-3f);
        // The glide's steps add up to the distance exactly; the copy's position only carries the
        // rounding of adding them one by one.
        const int frames = static_cast<int>(std::ceil(snapTime / frame - 1e-3f));
        RunFrames(frames - 2);
        EXPECT_GT(At(3).x, 1e-3f) << "still on its way";
        RunFrames(1);
        EXPECT_NEAR(At(3).x, 0.0f, 1e-6f);
        const Vector3 landed = At(3);
        RunFrames(5);
        EXPECT_EQ(At(3), landed) << "and stays";
    }
    EXPECT_NEAR(ScaleOf(3).x, 1.5f, 1e-5f);
    EXPECT_TRUE(Row().isCurrentCharacterRotating) << "the glide ends by spinning the new centre";
}

// The chevrons step the row towards their side, one copy a click, quick clicks and held ones alike,
// and stop at the row's ends.
TEST_F(CharacterScrollerTest, TheChevronsStepTheRowTowardsTheirSideToItsEnds) {
    OpenCarousel(4, 1);
    GameObject* left = FindUnder(*Screens().characterSelectionUI, "PreviousCharacterButton");
    GameObject* right = FindUnder(*Screens().characterSelectionUI, "NextCharacterButton");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    GameObject* cameraObject = FindUnder(*Screens().characterSelectionUI, "CharacterSelectionCamera");
    ASSERT_NE(cameraObject, nullptr);
    const engine::Camera& camera = *cameraObject->GetComponent<engine::Camera>();
    // Where a copy stands across the screen, in the carousel camera's view: > 0 right of the centre.
    const auto across = [&](int i) {
        return (camera.ViewMatrix() * glm::vec4(Row().listCharacter.at(i)->GetTransform().Position(), 1.0f))
            .x;
    };

    // The copy shown right of the centre comes to it with a click on the right chevron.
    const int onTheRight = across(2) > across(1) ? 2 : 0;
    Press(*right);
    RunFrames(30);
    EXPECT_EQ(IndexOf(Row().currentCharacter), onTheRight);
    EXPECT_NEAR(At(onTheRight).x, 0.0f, 1e-4f);
    EXPECT_NEAR(ScaleOf(onTheRight).x, 1.5f, 1e-4f);

    // Two quick clicks on the left: the second takes over the first's glide, from where the row is.
    const int step = onTheRight == 2 ? -1 : 1;  // towards the left on screen
    Press(*left);
    Press(*left);
    EXPECT_EQ(IndexOf(Row().currentCharacter), onTheRight + 2 * step);
    RunFrames(30);
    EXPECT_NEAR(At(onTheRight + 2 * step).x, 0.0f, 1e-4f);
    EXPECT_EQ(IndexOf(Row().currentCharacter), 1 + step);

    // Held for half a second before the release: one step. Past the end: none.
    const int end = onTheRight == 2 ? 0 : 3;
    while (IndexOf(Row().currentCharacter) != end) {
        const engine::Vector2 at = left->GetComponent<engine::UiRect>()->ScreenCenter();
        Down(at);
        RunFrames(30);
        const int before = IndexOf(Row().currentCharacter);
        Up(at);
        ASSERT_EQ(IndexOf(Row().currentCharacter), before + step);
        RunFrames(30);
    }
    const Vector3 resting = At(end);
    Press(*left);
    RunFrames(30);
    EXPECT_EQ(IndexOf(Row().currentCharacter), end);
    EXPECT_EQ(At(end), resting);
    EXPECT_TRUE(Row().isCurrentCharacterRotating);
}

// The name under the title is the one of the copy nearest the centre, while the row is dragged too.
TEST_F(CharacterScrollerTest, TheNameFollowsTheCopyNearestTheCentreWhileDragging) {
    OpenCarousel(3, 1);
    GameObject* nameObject = FindUnder(*Screens().characterSelectionUI, "CharacterName");
    ASSERT_NE(nameObject, nullptr);
    const engine::UiLabel& name = *FindUnder(*nameObject, "Text")->GetComponent<engine::UiLabel>();
    const auto nameOf = [&](int i) {
        return Row().listCharacter.at(i)->GetComponent<Character>()->characterName;
    };
    ASSERT_NE(nameOf(0), nameOf(1));
    EXPECT_EQ(name.Text(), nameOf(1));

    DragBy(10.0f);
    // Held, with copy 0 just past half-way to the centre.
    for (int i = 0; i < 3; ++i) {
        Place(i, 3.0f * static_cast<float>(i - 1) + 1.6f);
    }
    RunFrames(1);
    EXPECT_EQ(IndexOf(Row().currentCharacter), 1) << "not released yet";
    EXPECT_EQ(name.Text(), nameOf(0));
    Up({kDragAt.x + 10.0f, kDragAt.y});
    RunFrames(30);
    EXPECT_EQ(name.Text(), nameOf(0));
}

TEST_F(CharacterScrollerTest, TheSpinTurnsTheCentreAndADragTurnsItBackOverTheAngleValues) {
    OpenCarousel(3, 1);
    engine::Transform& centre = Row().listCharacter[1]->GetTransform();
    const float y0 = centre.LocalEulerAngles().y;
    driver->RunSeconds(1.0);
    EXPECT_NEAR(centre.LocalEulerAngles().y - y0, 30.0f, 1.5f);

    centre.SetLocalEulerAngles({0.0f, 350.0f, 0.0f});
    DragBy(10.0f);
    Up({kDragAt.x + 10.0f, kDragAt.y});
    driver->RunSeconds(1.0);
    // Back from 350 through the values at 180 degrees a second, not the 10 degrees of the short way.
    EXPECT_NEAR(centre.LocalEulerAngles().y, 350.0f - 180.0f, 8.0f);
    driver->RunSeconds(1.2);
    EXPECT_TRUE(Row().isCurrentCharacterRotating);
    EXPECT_LT(centre.LocalEulerAngles().y, 20.0f);

    // Hidden and shown again, the centre spins again.
    Screens().CloseCharacterSelectionScene();
    RunFrames(2);
    Open();
    const float y1 = centre.LocalEulerAngles().y;
    driver->RunSeconds(0.5);
    EXPECT_NEAR(centre.LocalEulerAngles().y - y1, 15.0f, 1.5f);
}

TEST_F(CharacterScrollerTest, PriceAndButtonsFollowTheCentredCharacter) {
    // Penguin costs 50: the balance decides between the unlock and the locked button.
    const struct {
        int balance;
        bool unlockShown;
    } cases[] = {{49, false}, {50, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.balance);
        StartAfresh();
        engine::Settings::SetInt(Quillo::CoinManager::PPK_COINS, c.balance);
        OpenCarousel(3, 1);
        CharacterScroller& row = Row();
        const Character& penguin = *row.currentCharacter->GetComponent<Character>();
        ASSERT_FALSE(penguin.isFree);
        EXPECT_EQ(row.totalCoins->Text(), std::to_string(c.balance));
        EXPECT_TRUE(Shown(Ref<GameObject>(&row.priceText->GetGameObject())));
        EXPECT_EQ(row.priceText->Text(), "50");
        EXPECT_TRUE(Shown(row.priceImg));
        EXPECT_FALSE(Shown(row.selectButon));
        EXPECT_EQ(Shown(row.unlockButton), c.unlockShown);
        EXPECT_EQ(Shown(row.lockButton), !c.unlockShown);
        if (!c.unlockShown) {
            Press(row.lockButton);
            EXPECT_EQ(Quillo::CoinManager::Instance()->Coins(), 49);
            continue;
        }
        Press(row.unlockButton);
        EXPECT_EQ(Quillo::CoinManager::Instance()->Coins(), 0);
        EXPECT_EQ(engine::Settings::GetInt("PENGUIN", 0), 1);
        EXPECT_EQ(Tint(*row.currentCharacter), Vector3(1.0f));
        EXPECT_FALSE(Shown(row.unlockButton));
        EXPECT_TRUE(Shown(row.selectButon));
        EXPECT_GT(Quillo::SoundManager::Instance()->unlock.simultaneousPlayCount, 0);
        EXPECT_EQ(row.priceText->Text(), "50") << "the price depends on being free, not on being unlocked";
    }

    // The free one shows no price.
    StartAfresh();
    OpenCarousel(3, 0);
    EXPECT_FALSE(Shown(Ref<GameObject>(&Row().priceText->GetGameObject())));
    EXPECT_FALSE(Shown(Row().priceImg));
    EXPECT_TRUE(Shown(Row().selectButon));
}

TEST_F(CharacterScrollerTest, TheButtonsAreRefreshedOnlyWhileTheCentredCopyChanged) {
    OpenCarousel(3, 0);
    Row().selectButon->SetActive(false);
    RunFrames(1);
    EXPECT_TRUE(Shown(Row().selectButon)) << "no release yet: refreshed every frame";

    // A small drag that leaves the same copy nearest: from then on the buttons are left alone.
    DragBy(10.0f);
    Up({kDragAt.x + 10.0f, kDragAt.y});
    ASSERT_EQ(Row().currentCharacter.Get(), Row().lastCurrentCharacter.Get());
    Row().selectButon->SetActive(false);
    RunFrames(20);
    EXPECT_FALSE(Shown(Row().selectButon));

    // A drag onto the next copy refreshes them again.
    DragBy(10.0f);
    Place(1, 0.5f);
    Place(0, -2.5f);
    Up({kDragAt.x + 10.0f, kDragAt.y});
    ASSERT_EQ(IndexOf(Row().currentCharacter), 1);
    RunFrames(1);
    EXPECT_TRUE(Shown(Row().lockButton));
    EXPECT_FALSE(Shown(Row().selectButon));
}

TEST_F(CharacterScrollerTest, SelectingStoresTheChoiceAndDressesThePlayerUnlessTheRunIsOver) {
    engine::Settings::SetInt("FROG", 1);
    engine::Settings::SetInt("CAT", 1);
    OpenCarousel(10, 2);
    Press(Row().selectButon);
    EXPECT_EQ(engine::Settings::GetInt(CharacterManager::CURRENT_CHARACTER_KEY, -1), 2);
    EXPECT_EQ(WornIndex(), 2);
    Screens().CloseCharacterSelectionScene();

    Press(Screens().playBtn);
    ASSERT_TRUE(
        RunUntil([] { return GameManager::Instance()->GetGameState() == GameState::GameOver; }, 3000));
    driver->RunSeconds(1.1);
    Screens().ShowCharacterSelectionScene();
    RunFrames(1);
    DragBy(-10.0f);
    Place(3, 0.2f);
    Up({kDragAt.x - 10.0f, kDragAt.y});
    RunFrames(15);
    ASSERT_EQ(IndexOf(Row().currentCharacter), 3);
    Press(Row().selectButon);
    EXPECT_EQ(engine::Settings::GetInt(CharacterManager::CURRENT_CHARACTER_KEY, -1), 3);
    EXPECT_EQ(WornIndex(), 2) << "not during the game-over screen";

    Screens().CloseCharacterSelectionScene();
    Press(Screens().restartBtn);
    driver->RunSeconds(0.4);
    EXPECT_EQ(WornIndex(), 3) << "the next run's player wears it";
}

TEST_F(CharacterScrollerTest, TheNewestScrollerWinsAndTheOlderOneGoesAtTheEndOfTheFrame) {
    OpenCarousel(3, 1);
    Ref<GameObject> older(&Row().GetGameObject());
    GameObject* newer = runtime->CreateObject("Second carousel");
    newer->AddComponent<CharacterScroller>();
    EXPECT_EQ(CharacterScroller::Instance(), newer->GetComponent<CharacterScroller>());
    EXPECT_TRUE(older) << "still there until the frame ends";
    RunFrames(1);
    EXPECT_FALSE(older);
}

}  // namespace
