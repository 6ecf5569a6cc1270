/*
 * Draws the alert, the sample ad, the leaderboard, the achievements and the share card with a real
 * renderer and checks single pixels, or the widths of captions, against the default style. The
 * fixture opens a hidden renderer, attaches the UI system to it and loads the fonts before each
 * test. Draw runs the scene on past the opening animations, renders it over a plain sky and hands
 * back the image. The helpers then turn widget positions into pixels to compare. Since Draw moves
 * game time forward, timed views such as the ad advance with it.
 */
#include <cstdlib>
#include <string>

#include "platform/render/ImageWriter.h"
#include "platform/services/DesktopAlerts.h"
#include "platform/services/DesktopGameServices.h"
#include "platform/services/DesktopRewardedAds.h"
#include "platform/services/DesktopShareSheet.h"
#include "platform/services/ServiceViewStyle.h"
#include "platform/services/ServiceWidgets.h"
#include "platform/system/FileSystem.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"
#include "tests/platform/services/ServicesTestSupport.h"
#include "tests/support/HiddenRenderer.h"

namespace engine {
namespace {

constexpr Color kSky = ColorFromHex(0xCFE8F7);

// Without the variable the path is relative to the working directory, so the tests must then be
// started from the source root.
std::string FontPath(const std::string& file) {
    const char* root = std::getenv("BLOCKHOP_SOURCE_DIR");
    return std::string(root != nullptr ? root : ".") + "/assets/fonts/" + file;
}

// The views drawn by the real renderer over a light sky, as the player sees them over the game.
class ServiceViewsDrawTest : public ServicesTest {
protected:
    // Done here and not in the constructor, because a fatal assertion needs a function that
    // returns void and a failure here keeps the test body from running. The 64 by 64 window does
    // not limit the pictures, which Draw makes in the runtime's screen size.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenHiddenRenderer(64, 64, window, renderer));
        ASSERT_TRUE(ui.AttachRenderer(*renderer));
        ASSERT_TRUE(Fonts::Load("display", FontPath("Comfortaa-Bold.ttf")));
        ASSERT_TRUE(Fonts::Load("icons", FontPath("fontawesome-webfont.ttf")));
    }
    // The UI system belongs to the base class and outlives the renderer, so it must let go of it
    // before the renderer is destroyed.
    ~ServiceViewsDrawTest() override {
        ui.DetachRenderer();
        renderer.reset();
        Fonts::Clear();
    }

    // Draws the frame after the views' openings are over.
    Image Draw(const std::string& name) {
        // These 0.4 seconds count as game time for whatever is on screen.
        driver.RunSeconds(0.4);
        RenderFrame frame;
        CameraView background;
        background.clear = ClearMode::SolidColor;
        // The sky is a display colour; the power of 2.2 turns it into linear light for the clear.
        // Its red, 207/255 or 0.81, becomes about 0.63.
        background.clearColor = glm::vec4(glm::pow(glm::vec3(kSky), glm::vec3(2.2f)), 1.0f);
        frame.cameras.push_back(background);
        Image image = renderer->RenderToImage(frame, runtime.ScreenWidth(), runtime.ScreenHeight());
        // With the variable set, each picture is also written to that folder under its name, to be
        // looked at by eye.
        if (const char* dir = std::getenv("BLOCKHOP_UI_PICTURES")) {
            ImageWriter::WritePng(std::string(dir) + "/" + name + ".png", image);
        }
        return image;
    }
    // The point is cut down to whole pixels and must lie inside the image. The bytes come back as
    // 0 to 1, the range of the style's colours.
    static Color At(const Image& image, Vector2 p) {
        const std::uint8_t* px = image.At(static_cast<int>(p.x), static_cast<int>(p.y));
        return Color(px[0], px[1], px[2], px[3]) / 255.0f;
    }
    // Just inside the left edge of a row's background, half way down.
    Vector2 RowEdge(const std::string& name) const {
        const Rect r = runtime.Find(name)->GetComponent<UiRect>()->ScreenRect();
        return {r.x + 6.0f, r.y + r.height * 0.5f};
    }
    Vector2 CentreOf(const std::string& name) const {
        return runtime.Find(name)->GetComponent<UiRect>()->ScreenCenter();
    }
    // Alpha is left out. Two steps of 255 are allowed in each channel for rounding on the way
    // through the renderer.
    static void ExpectColour(Color seen, Color expected, const std::string& where) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(seen[c], expected[c], 2.0f / 255.0f) << where << " channel " << c;
        }
    }

    // Declared before the renderer, so it is destroyed after it.
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
};

TEST_F(ServiceViewsDrawTest, TheAlertIsAWhiteCardOverTheDimmedGame) {
    DesktopAlerts::Default().ShowTwoButtonsAlert("Exit Game", "Are you sure you want to exit?", "Yes", "No");
    const Image picture = Draw("alert");
    // Stops here if nothing was drawn, since the pixel reads below need a picture.
    ASSERT_FALSE(picture.rgba.empty());
    const Color corner = At(picture, {4.0f, 4.0f});
    EXPECT_LT(corner.b, kSky.b * 0.6f) << "the game below is dimmed";
    const Rect card = runtime.Find("AlertCard")->GetComponent<UiRect>()->ScreenRect();
    ExpectColour(At(picture, {card.x + card.width * 0.5f, card.y + 12.0f}), ServiceViewStyle{}.card, "card");
    // Sampled away from the centre, so that the pixel is the button's face and not a letter of its
    // caption.
    ExpectColour(At(picture, CentreOf("AlertButton0") + Vector2(-60.0f, 18.0f)), ServiceViewStyle{}.accent,
                 "first button");
    ExpectColour(At(picture, CentreOf("AlertButton1") + Vector2(-60.0f, 18.0f)), ServiceViewStyle{}.muted,
                 "second button");
}

TEST_F(ServiceViewsDrawTest, TheSampleAdCoversTheWholeScreen) {
    // The ad takes a second to load, and a request before that would be ignored.
    driver.RunSeconds(1.0);
    DesktopRewardedAds::Default().ShowRewardedAd();
    driver.RunSeconds(2.0);
    const Image counting = Draw("ad");
    // A pixel at the left edge, half way down the 960 high screen, where a backdrop narrower than
    // the screen would leave the sky showing.
    ExpectColour(At(counting, {4.0f, 480.0f}), ServiceViewStyle{}.adBackground, "backdrop");
    ExpectColour(At(counting, CentreOf("AdCard") + Vector2(0.0f, 220.0f)), ServiceViewStyle{}.adCard, "card");
    // With the two seconds above and 0.4 for each drawing, 5.8 seconds will have passed, so this
    // picture shows the ad with its five-second countdown over. It is drawn for the picture folder
    // and not checked.
    driver.RunSeconds(3.0);
    Draw("ad_done");
}

TEST_F(ServiceViewsDrawTest, TheLeaderboardAndAchievementsAreCardsOverTheDimmedGame) {
    DesktopGameServices& services = DesktopGameServices::Default();
    services.DefineLeaderboard("leaderboard_score", "Best Scores");
    for (int score = 10; score <= 100; score += 10) {
        const std::string n = std::to_string(score);
        services.DefineAchievement("achievement_score_" + n, "Score " + n, "Reach a score of exactly " + n);
    }
    // Here the boards and achievements are defined before Init, while GameServicesViewsTest
    // defines them after it; the views must list them either way.
    services.Init();
    driver.RunFrame();
    for (const int score : {12, 40, 7, 33, 21}) {
        services.ReportScore(score, "leaderboard_score");
    }
    services.UnlockAchievement("achievement_score_10");
    services.UnlockAchievement("achievement_score_20");

    services.ShowLeaderboardUI();
    const Image leaderboard = Draw("leaderboard");
    EXPECT_LT(At(leaderboard, {4.0f, 4.0f}).b, kSky.b * 0.6f);
    // Sorted by score, row 0 holds 40 and row 1 holds 33, so the highlight must follow the rank
    // and not the order of reporting.
    ExpectColour(At(leaderboard, RowEdge("LeaderboardRow0")), ServiceViewStyle{}.highlight, "the best row");
    ExpectColour(At(leaderboard, RowEdge("LeaderboardRow1")), ServiceViewStyle{}.card, "another row");
    Press("LeaderboardCloseButton");

    services.ShowAchievementsUI();
    const Image achievements = Draw("achievements");
    // Row 5 is the score of 60, still locked; row 1 is the score of 20, unlocked above.
    ExpectColour(At(achievements, RowEdge("AchievementsRow5")), ServiceViewStyle{}.card, "a locked row");
    ExpectColour(At(achievements, RowEdge("AchievementsRow1")), ServiceViewStyle{}.highlight,
                 "an unlocked row");
}

// A GIF shared as a file: the card says it was not uploaded and where the file is, and every button's
// caption fits inside its button, "Open folder" included.
TEST_F(ServiceViewsDrawTest, TheSharedFileCardSaysItWasNotUploadedAndItsCaptionsFit) {
    const std::string gif = (folder / "animated_screenshot.gif").string();
    // Just the six-byte GIF signature: the card needs a file to name, not a picture that can be
    // decoded.
    ASSERT_TRUE(FileSystem::WriteFileAtomic(gif, "GIF89a"));
    DesktopShareSheet::Default().ShareFile(gif, "image/gif", "I scored 12 in Blockhop!",
                                           "Not uploaded to Giphy: no Giphy key is set.");
    // Run for its frames, which open the card and lay it out before its texts and sizes are read.
    Draw("share_file");
    const ShareSheetView& view = DesktopShareSheet::Default().View();
    ASSERT_TRUE(view.IsShown());
    EXPECT_EQ(TextOf("ShareTitle"), "GIF saved");
    EXPECT_EQ(view.Text(),
              "Not uploaded to Giphy: no Giphy key is set.\n\nSaved as animated_screenshot.gif in " +
                  folder.string() + "\n\nI scored 12 in Blockhop!");
    for (const auto action :
         {ShareSheetView::Action::Copy, ShareSheetView::Action::Open, ShareSheetView::Action::Close}) {
        GameObject* button = view.Button(action);
        ASSERT_NE(button, nullptr);
        const UiLabel& caption = *ServiceWidgets::Caption(*button);
        SCOPED_TRACE(caption.Text());
        const float room = button->GetComponent<UiRect>()->Size().x;
        // The huge width limit keeps the text from wrapping, so this is its length on one line. It
        // may fill nine tenths of the button: 180 pixels of a 200 pixel one.
        EXPECT_LE(caption.PreferredSize(10000.0f).x, room * 0.9f) << "the caption is cut off";
        // A caption could pass the width check by shrinking to nothing, so its size has a floor of
        // three quarters of the style's.
        EXPECT_GE(caption.fontSize, ServiceViewStyle{}.buttonTextSize * 0.75f) << "and stays legible";
    }
}

}  // namespace
}  // namespace engine
