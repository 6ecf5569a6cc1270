/*
 * Lays out the real screens at several window sizes and measures the result in screen pixels, with
 * y growing downwards. One test walks the active buttons and captions of the start and game-over
 * screens, playing a run in between to get from one to the other. The other steps through the
 * character carousel, projects each locked character's mesh onto the screen and compares its
 * lowest point with the price row and button below it. Limits scale with the largest 9:16 column
 * that fits the window, so one rule serves phones and a wide desktop window.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/characters/Character.h"
#include "game/characters/CharacterScroller.h"
#include "game/flow/GameManager.h"
#include "game/frontend/SceneLayout.h"
#include "game/screens/UIManager.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"
#include "tests/support/ScreensFixture.h"

namespace {

using engine::GameObject;

// Screen sizes a player meets: two phone sizes at 16:9, a tall phone (390 x 844 at ratio 3) and a landscape
// desktop window.
class ScreenSizesTest : public ScreensFixture, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        // The size is set before the screens load, so they are laid out for it from the start.
        runtime->SetScreenSize(GetParam().first, GetParam().second);
        LoadScreens();
        RunFrames(2);
    }

    GameObject& MenuButton(const char* name) { return *FindUnder(*Screens().menuButtons, name); }
    // Lands once (so the run beats the best of 0), then lets the next slider knock the player off.
    void PlayOneRun() {
        // A failed ASSERT returns from this helper only; the calling test goes on to its next
        // line.
        ASSERT_TRUE(Press(Screens().playBtn));
        ASSERT_EQ(GameManager::Instance()->GetGameState(), GameState::Playing);
        ASSERT_TRUE(JumpOnto(0.0f));
        ASSERT_TRUE(WaitForOutcome());
        ASSERT_TRUE(
            RunUntil([] { return GameManager::Instance()->GetGameState() == GameState::GameOver; }, 1200));
        driver->RunSeconds(1.1);
    }
};

TEST_P(ScreenSizesTest, EveryButtonOfTheStartAndGameOverScreensIsWholeOnScreenAndApart) {
    // Collects the buttons afresh on each call, since the set of active ones differs between the
    // two screens.
    const auto check = [&](const char* phase) {
        std::vector<std::pair<std::string, engine::Rect>> buttons;
        for (GameObject* object : runtime->SceneObjects()) {
            if (object->GetComponent<engine::UiButton>() != nullptr && object->ActiveInHierarchy()) {
                buttons.emplace_back(object->Name(), object->GetComponent<engine::UiRect>()->ScreenRect());
            }
        }
        // Keeps the loops below from passing on a screen that shows few buttons or none.
        ASSERT_GE(buttons.size(), 8u) << phase;
        const float w = static_cast<float>(runtime->ScreenWidth());
        const float h = static_cast<float>(runtime->ScreenHeight());
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const engine::Rect& a = buttons[i].second;
            EXPECT_TRUE(a.x >= 0.0f && a.y >= 0.0f && a.x + a.width <= w && a.y + a.height <= h)
                << buttons[i].first << " " << phase;
            // A thumb needs about 7 mm: at least 44 points of a 375-point-wide phone.
            EXPECT_GE(std::min(a.width, a.height), 44.0f / 375.0f * std::min(w, h * 9.0f / 16.0f))
                << buttons[i].first << " " << phase << " " << a.width << "x" << a.height;
            // Starting at i + 1 compares each pair once and no button with itself.
            for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                const engine::Rect& b = buttons[j].second;
                // Two boxes are apart if one lies wholly to one side of the other on either axis;
                // edges that just touch count as apart.
                const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                                   b.y + b.height <= a.y;
                EXPECT_TRUE(apart) << buttons[i].first << " overlaps " << buttons[j].first << " " << phase;
            }
        }
        // Every caption fits the width it is given.
        for (GameObject* object : runtime->SceneObjects()) {
            auto* label = object->GetComponent<engine::UiLabel>();
            // A wrapping label breaks into lines instead of running over, so only single-line ones
            // are measured.
            if (label != nullptr && object->ActiveInHierarchy() && !label->wrap) {
                const float width = object->GetComponent<engine::UiRect>()->LaidOutSize().x;
                // Both widths are in layout units, not pixels; the half unit absorbs rounding.
                EXPECT_LE(label->PreferredSize(width).x, width + 0.5f)
                    << object->GetTransform().Parent()->GetGameObject().Name() << " '" << label->Text()
                    << "' " << phase;
            }
        }
    };
    check("start screen");
    PlayOneRun();
    check("game-over screen");
}

// The screen's pixels that the centred copy covers, as drawn by the carousel's camera: the box of its
// meshes' vertices, so it holds whichever way the copy has turned.
engine::Rect DrawnBox(GameObject& copy, const engine::Camera& camera, float width, float height) {
    const glm::mat4 toClip = camera.ProjectionMatrix(width / height) * camera.ViewMatrix();
    // The edges start inside out, left at the far right and top at the bottom, so the first vertex
    // pulls them into place. With no vertices the width and height come out negative.
    float left = width;
    float top = height;
    float right = 0.0f;
    float bottom = 0.0f;
    for (const engine::MeshRenderer* renderer : copy.GetComponentsInChildren<engine::MeshRenderer>(false)) {
        const glm::mat4 model = toClip * renderer->GetTransform().LocalToWorldMatrix();
        for (const glm::vec3& position : renderer->mesh->positions) {
            const glm::vec4 clip = model * glm::vec4(position, 1.0f);
            // Dividing by w gives -1 to 1 across the view, mapped here to 0 to width: 0 lands at
            // 270 on a 540-pixel screen. The y line subtracts instead, because clip space points
            // up and screen rows count down.
            const float x = (clip.x / clip.w * 0.5f + 0.5f) * width;
            const float y = (0.5f - clip.y / clip.w * 0.5f) * height;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return {left, top, right - left, bottom - top};
}

TEST_P(ScreenSizesTest, ALockedCharactersPriceStandsClearOfItsSilhouetteAndReadsWell) {
    ASSERT_TRUE(Press(MenuButton(screen::names::kCharactersButton)));
    RunFrames(2);
    GameObject* panel = Screens().characterSelectionUI.Get();
    GameObject* price = FindUnder(panel, "Price");
    GameObject* priceText = FindUnder(panel, "PriceText");
    GameObject* lock = FindUnder(panel, "LockButton");
    GameObject* cameraObject = FindUnder(panel, "CharacterSelectionCamera");
    ASSERT_TRUE(price != nullptr && priceText != nullptr && lock != nullptr && cameraObject != nullptr);
    const auto& camera = *cameraObject->GetComponent<engine::Camera>();
    const float w = static_cast<float>(runtime->ScreenWidth());
    const float h = static_cast<float>(runtime->ScreenHeight());
    CharacterScroller* scroller = CharacterScroller::Instance();
    ASSERT_NE(scroller, nullptr);
    GameObject* next = FindUnder(panel, screen::names::kCharactersRight);
    ASSERT_NE(next, nullptr);
    // Counts the characters whose price was really measured, so that skipping all of them fails at
    // the end.
    int checked = 0;
    // From the first character to the last by the chevron, each brought forward, grown and turning.
    for (std::size_t step = 0; step < scroller->listCharacter.size(); ++step) {
        // The first character is already centred, so n characters take n - 1 presses.
        if (step > 0) {
            ASSERT_TRUE(Press(*next));
        }
        // Lets the scroll and the growth play out before anything is measured.
        RunFrames(90);
        GameObject& copy = *scroller->currentCharacter;
        SCOPED_TRACE(copy.GetComponent<Character>()->characterName);
        if (!priceText->ActiveInHierarchy()) {
            continue;
        }
        ++checked;
        const engine::Rect row = price->GetComponent<engine::UiRect>()->ScreenRect();
        const engine::Rect button = lock->GetComponent<engine::UiRect>()->ScreenRect();
        // The copy turns, so its lowest point changes: 15 samples, four frames apart, are taken
        // and the largest y, the lowest on screen, is kept.
        float lowest = 0.0f;
        for (int frame = 0; frame < 60; frame += 4) {
            const engine::Rect drawn = DrawnBox(copy, camera, w, h);
            lowest = std::max(lowest, drawn.y + drawn.height);
            RunFrames(4);
        }
        // Clear of the silhouette by a margin, and of the button under it.
        EXPECT_LE(lowest + 0.01f * h, row.y)
            << "the silhouette reaches " << lowest << ", the price starts at " << row.y << " of " << h;
        EXPECT_LE(row.y + row.height, button.y);
        EXPECT_GE(row.y, 0.0f);
        EXPECT_LE(button.y + button.height, h);
        // Legible: at least 6% of the column's width (65 of its 1080 units).
        const float column = std::min(w, h * 9.0f / 16.0f);
        // Pixels per layout unit, taken from the row's width in both; it turns the font size,
        // given in layout units, into pixels. At 1280x720 the text must reach 0.06 * 405 = 24.3
        // pixels.
        const float scale = row.width / price->GetComponent<engine::UiRect>()->LaidOutSize().x;
        EXPECT_GE(priceText->GetComponent<engine::UiLabel>()->fontSize * scale, 0.06f * column);
    }
    EXPECT_GT(checked, 0) << "no character was locked";
}

// Only 1280x720 is wider than 9:16, so it alone has its column limited by the height.
INSTANTIATE_TEST_SUITE_P(Sizes, ScreenSizesTest,
                         ::testing::Values(std::make_pair(540, 960), std::make_pair(1080, 1920),
                                           std::make_pair(1170, 2532), std::make_pair(1280, 720)),
                         [](const auto& test) {
                             // Names each instance after its size, such as 540x960; the names must
                             // differ and hold only letters, digits and underscores.
                             return std::to_string(test.param.first) + "x" +
                                    std::to_string(test.param.second);
                         });

}  // namespace
