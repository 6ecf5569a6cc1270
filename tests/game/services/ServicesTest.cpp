/*
 * Checks what the game writes to the settings store, sends to the platform's URL opener and asks
 * of the mobile services as its scene loads and its runs start. The fixture installs a recording
 * opener and a desktop services object before a test loads the scene. The tests then read the
 * effects back from Settings, AppInfo and those two objects, which are fixture members handed over
 * by address and so live as long as the test that inspects them.
 */
#include "game/flow/GameManager.h"
#include "game/progress/AppInfo.h"
#include "game/progress/Utilities.h"
#include "game/services/RatingRequester.h"
#include "platform/services/DesktopMobileServices.h"
#include "platform/store/Settings.h"
#include "platform/system/System.h"
#include "platform/system/UrlOpener.h"
#include "tests/support/GameFixture.h"

namespace {

using Quillo::RatingRequester;

struct RecordingOpener : engine::UrlOpener {
    std::vector<std::string> opened;
    void Open(const std::string& url) override { opened.push_back(url); }
};

class ServicesTest : public GameFixture {
protected:
    ServicesTest() {
        // The body runs after both members are constructed, although they are declared further
        // down, and before a test body loads the scene.
        engine::System::SetUrlOpener(&opener);
        engine::MobileServices::Use(&services);
    }
    RecordingOpener opener;
    engine::DesktopMobileServices services;
};

TEST_F(ServicesTest, InstallTimeIsWrittenOnceAndRunsStartedCountEveryRun) {
    LoadScene();
    const std::string installed = engine::Settings::GetString(RatingRequester::INSTALL_TIMESTAMP_KEY, "");
    ASSERT_FALSE(installed.empty());
    EXPECT_EQ(engine::Settings::GetInt(RatingRequester::GAMES_PLAYED_KEY, 0), 0);

    // Three runs are counted in the end: this explicit start, then one for each RestartGame, which
    // begins its run without StartRun.
    StartRun();
    GameManager::Instance()->GameOver();
    GameManager::Instance()->RestartGame(0.2f);  // the next run starts by itself
    RunFrames(20);
    ASSERT_EQ(GameManager::Instance()->GetGameState(), GameState::Playing);
    GameManager::Instance()->GameOver();
    GameManager::Instance()->RestartGame(0.0f);
    RunFrames(3);
    EXPECT_EQ(engine::Settings::GetInt(RatingRequester::GAMES_PLAYED_KEY, 0), 3);

    // An hour passes between the two processes, so a timestamp written a second time would differ
    // from the first.
    clock.Advance(3600.0);
    StartNewProcess();
    engine::System::SetUrlOpener(&opener);
    LoadScene();
    EXPECT_EQ(engine::Settings::GetString(RatingRequester::INSTALL_TIMESTAMP_KEY, ""), installed);
}

TEST_F(ServicesTest, AStoredEpochInstallTimeCountsAsMissing) {
    Quillo::Utilities::StoreTime(
        RatingRequester::INSTALL_TIMESTAMP_KEY,
        engine::DateTime::FromCivil(1970, 1, 1, 0, 0, 0, engine::DateTimeKind::Local));
    // The stored text is not empty, so the key exists and only its value marks it as missing.
    // Reading the text back keeps the test independent of the time format.
    const std::string epoch = engine::Settings::GetString(RatingRequester::INSTALL_TIMESTAMP_KEY, "");
    LoadScene();
    EXPECT_NE(engine::Settings::GetString(RatingRequester::INSTALL_TIMESTAMP_KEY, ""), epoch);
}

TEST_F(ServicesTest, LinksAreCompletedOnceAndOpenedByPlatform) {
    LoadScene();
    AppInfo* info = AppInfo::Instance();
    EXPECT_EQ(info->APPSTORE_LINK, "itms-apps://itunes.apple.com/app/id" + info->APPSTORE_ID);
    EXPECT_EQ(info->PLAYSTORE_LINK, "market://details?id=" + info->BUNDLE_ID);
    runtime->LoadScene(kGameSceneName);  // a reload brings a copy that must not append again
    RunFrames(2);
    EXPECT_EQ(AppInfo::Instance(), info);
    EXPECT_EQ(info->TWITTER_LINK, "https://twitter.com/" + info->TWITTER_NAME);

    Quillo::Utilities::RateApp();  // desktop: nothing
    EXPECT_TRUE(opener.opened.empty());
    engine::System::SetPlatformOverride(engine::RuntimePlatform::Android);
    Quillo::Utilities::RateApp();
    engine::System::SetPlatformOverride(engine::RuntimePlatform::IPhonePlayer);
    Quillo::Utilities::RateApp();
    Quillo::Utilities::OpenFacebookPage();
    // Nothing was opened on desktop, so the list holds just the two overridden platforms' store
    // links, in call order, and then the Facebook page.
    EXPECT_EQ(opener.opened,
              (std::vector<std::string>{info->PLAYSTORE_LINK, info->APPSTORE_LINK, info->FACEBOOK_LINK}));
}

TEST_F(ServicesTest, FeatureSwitchStartsTheServicesAtEverySceneLoad) {
    LoadScene();
    EXPECT_EQ(services.RuntimeInitializations(), 1);
    EXPECT_EQ(services.NotificationInitializations(), 1);
    runtime->LoadScene(kGameSceneName);
    RunFrames(2);
    // The second load leaves the runtime count at 1 but raises the notification count to 2.
    EXPECT_EQ(services.RuntimeInitializations(), 1);
    EXPECT_EQ(services.NotificationInitializations(), 2);
}

}  // namespace
