
#include "game/flow/GameManager.h"
#include "game/look/SceneVisuals.h"
#include "game/player/CameraController.h"
#include "game/player/PlayerController.h"
#include "game/tuning/SceneTuning.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "tests/support/DrawnGameFixture.h"

namespace {

// A portrait picture of 9:16. The fixture gets this size, and the projection in the last test uses
// the same ratio.
constexpr int kWidth = 270;
constexpr int kHeight = 480;

// Sum of absolute differences between horizontal neighbours: high for sharp detail.
double Detail(const engine::Image& image) {
    double sum = 0.0;
    for (int y = 0; y < image.height; ++y) {
        // Starts at 1 because each pixel is compared with its left neighbour. Only the three
        // colour channels count, not alpha.
        for (int x = 1; x < image.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                sum += std::abs(image.At(x, y)[c] - image.At(x - 1, y)[c]);
            }
        }
    }
    return sum;
}

int RedPixels(const engine::Image& image) {
    int count = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.At(x, y);
            // Strong red with hardly any green or blue, so the scene's own pastel colours don't
            // count as the marker.
            count += (p[0] > 200 && p[1] < 60 && p[2] < 60) ? 1 : 0;
        }
    }
    return count;
}

class SceneRenderTest : public DrawnGameFixture {
protected:
    SceneRenderTest() : DrawnGameFixture(kWidth, kHeight) {}
};

TEST_F(SceneRenderTest, TheGameSceneShowsASkyGradientBehindTheStack) {
    const engine::Image image = system->Capture();
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    // The sky's top and bottom differ (a gradient); below the middle, the centre column
    // shows the ground pillar, unlike the sky at the edge of the same row.
    const auto rgb = [&](int x, int y) {
        const std::uint8_t* p = image.At(x, y);
        return std::vector<int>(p, p + 3);
    };
    // Taken 5 pixels in from the left edge, near the top and the bottom, away from the pillar in
    // the middle.
    EXPECT_NE(rgb(5, 5), rgb(5, kHeight - 5));
    EXPECT_NE(rgb(kWidth / 2, kHeight * 9 / 10), rgb(5, kHeight * 9 / 10));
}

TEST_F(SceneRenderTest, BlurReducesDetail) {
    const double sharp = Detail(system->Capture());
    auto* camera = engine::Camera::Main()->GetGameObject().GetComponent<CameraController>();
    camera->EnableBlur();
    const double blurred = Detail(system->Capture());
    camera->DisableBlur();
    EXPECT_LT(blurred, 0.5 * sharp);
    // No frame runs between the captures, so switching the blur off must bring back the same
    // picture.
    EXPECT_NEAR(Detail(system->Capture()), sharp, 1e-9);
}

TEST_F(SceneRenderTest, TheCharacterSelectionLayerIsAbsentFromTheMainCamera) {
    engine::Camera* main = engine::Camera::Main();
    engine::GameObject* marker = runtime->CreateObject("Red");
    marker->GetTransform().SetPosition(main->GetTransform().Position() +
                                       main->GetTransform().Forward() * 3.0f);
    auto* painter = marker->AddComponent<engine::MeshRenderer>();
    painter->mesh = std::make_shared<const engine::MeshData>(engine::MakeBox());
    painter->SetColor("_Color", {1.0f, 0.0f, 0.0f, 1.0f});
    painter->castShadows = false;
    EXPECT_GT(RedPixels(system->CaptureCamera(*main)), 100);
    marker->SetLayer(kCharacterSelectionLayer);
    EXPECT_EQ(RedPixels(system->CaptureCamera(*main)), 0);
    // The selection panel's camera draws it over the main camera's picture while the panel is open.
    engine::GameObject* panel = runtime->Find("CharacterSelectionUI");
    ASSERT_NE(panel, nullptr);
    panel->SetActive(true);
    const engine::Transform& view = runtime->Find("CharacterSelectionCamera")->GetTransform();
    marker->GetTransform().SetPosition(view.Position() + view.Forward() * 3.0f);
    EXPECT_EQ(RedPixels(system->CaptureCamera(*main)), 0);
    EXPECT_GT(RedPixels(system->Capture()), 100);
    panel->SetActive(false);
    EXPECT_EQ(RedPixels(system->Capture()), 0);
}

// Where the camera looks is arithmetic on its transform: no picture is drawn (the drawn fixture would
// draw and record every frame of the twelve landings for the share's clip).
class StackViewTest : public GameFixture {
protected:
    void SetUp() override {
        runtime->SetScreenSize(kWidth, kHeight);
        LoadScene();
    }
};

TEST_F(StackViewTest, ATallStackKeepsThePlayerInView) {
    StartRun();
    int landings = 0;
    while (landings < 12) {
        ASSERT_TRUE(JumpOnto(0.0f));
        ASSERT_TRUE(WaitForOutcome());
        ASSERT_EQ(GameManager::Instance()->GetGameState(), GameState::Playing);
        ++landings;
    }
    RunFrames(60);
    engine::Camera* main = engine::Camera::Main();
    const glm::vec3 feet = PlayerController::Instance()->GetTransform().Position();
    EXPECT_GT(feet.y, 4.0f);
    const glm::vec4 clip = main->ProjectionMatrix(static_cast<float>(kWidth) / kHeight) * main->ViewMatrix() *
                           glm::vec4(feet + glm::vec3(0.0f, 0.4f, 0.0f), 1.0f);
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    EXPECT_LT(std::abs(ndc.x), 0.8f);
    EXPECT_LT(std::abs(ndc.y), 0.8f);
}

}  // namespace
