#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "game/frontend/SceneLayout.h"
#include "game/screens/UIManager.h"
#include "platform/core/ObjectTree.h"
#include "platform/online/ServerGameServices.h"
#include "platform/services/DesktopGameServices.h"
#include "platform/store/Settings.h"
#include "platform/ui/UiLabel.h"
#include "tests/support/GameFixture.h"
#include "tests/support/GameProcess.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/UniqueTempFolder.h"

namespace {

using engine::InputEvent;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The settings panel of the real scene on a real server: the player's name is typed into its field.
class RenameTest : public GameFixture {
protected:
    /// Runs frames, with a moment between them for the server, until `done` or about five seconds.
    template <typename Done>
    bool FramesUntil(Done done) {
        for (int i = 0; i < 500 && !done(); ++i) {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    engine::GameObject* Find(const char* name) { return runtime->Find(name); }
    std::string Text(const char* box) {
        engine::GameObject* object = FindUnder(Find(box), "Text");
        const auto* label = object != nullptr ? object->GetComponent<engine::UiLabel>() : nullptr;
        return label != nullptr ? label->Text() : "(no label)";
    }
    bool Shown(const char* name) {
        engine::GameObject* object = Find(name);
        return object != nullptr && object->ActiveInHierarchy();
    }
    /// Input for the next frame, then that frame.
    void Send(const InputEvent& event) {
        runtime->QueueInput(event);
        RunFrames(1);
    }
    void Backspaces(int count) {
        for (int i = 0; i < count; ++i) {
            runtime->QueueInput(InputEvent::Edit(InputEvent::Key::Backspace));
        }
        RunFrames(1);
    }
    void Back() {
        runtime->QueueInput(InputEvent(InputEvent::Type::Back));
        runtime->QueueInput(InputEvent(InputEvent::Type::BackUp));
        RunFrames(2);
    }
};

// A player with a run on the board opens the settings, types a new name into the field (control
// characters are dropped, 16 characters at most, Backspace deletes) and saves it with Enter: the server
// takes it, the credential and the store keep it, and the board shows it. Escape (the back key) cancels
// the typing without closing the panel; an empty name is not sent; a name the server refuses says why
// and leaves the old one.
TEST_F(RenameTest, ThePlayerTypesANewNameThatTheBoardShows) {
    const auto dir = UniqueTempFolder("rename");
    ServerProcess server((dir / "server").string(), {"--log-requests"});
    ASSERT_NE(server.Port(), 0) << server.Errors();
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port());
    const std::string data = (dir / "player").string();
    GameProcess bot(
        {"--headless", "--autoplay", "--seed", "2", "--stop-at", "6", "--data-dir", data, "--server", url},
        {.discardOutput = true});
    ASSERT_EQ(bot.WaitBounded(), 0) << bot.Errors();

    engine::DesktopGameServices& local = engine::DesktopGameServices::Default();
    local.Reset();
    engine::ServerGameServices::Options options;
    options.url = url;
    options.dataDir = data;
    std::string reason;
    auto online = engine::ServerGameServices::Open(options, local, reason);
    ASSERT_TRUE(online) << reason;
    engine::GameServices::Use(online.get());
    LoadScene();
    online->Init();
    ASSERT_TRUE(FramesUntil([&] { return online->IsInitialized(); }));
    const std::string registered = online->PlayerName();
    ASSERT_EQ(registered.rfind("Player ", 0), 0u) << registered;

    UIManager* screens = nullptr;
    for (engine::GameObject* object : runtime->SceneObjects()) {
        screens = screens != nullptr ? screens : object->GetComponent<UIManager>();
    }
    ASSERT_NE(screens, nullptr);
    ASSERT_TRUE(Press(*FindUnder(screens->menuButtons.Get(), screen::names::kSettingsButton)));
    EXPECT_EQ(Text(screen::names::kNameText), registered);
    EXPECT_FALSE(Shown(screen::names::kNameCaret));

    ASSERT_TRUE(Press(*Find(screen::names::kNameField)));
    EXPECT_TRUE(Shown(screen::names::kNameCaret));
    Backspaces(20);
    EXPECT_EQ(Text(screen::names::kNameText), "");
    const struct {
        const char* typed;
        const char* shown;
    } typing[] = {
        {"Ann", "Ann"},
        {"\x07\t", "Ann"},
        {" B.", "Ann B."},
        {"\xC3\xA9", "Ann B.\xC3\xA9"},
        {"0123456789ABCDEF",
         "Ann B.\xC3\xA9"
         "012345678"},
    };
    for (const auto& c : typing) {
        Send(InputEvent::Typed(c.typed));
        EXPECT_EQ(Text(screen::names::kNameText), c.shown) << c.typed;
    }
    Backspaces(10);
    EXPECT_EQ(Text(screen::names::kNameText), "Ann B.");
    Send(InputEvent::Edit(InputEvent::Key::Enter));
    EXPECT_EQ(Text(screen::names::kNameStatus), "Saving...");
    EXPECT_FALSE(Shown(screen::names::kNameCaret));
    ASSERT_TRUE(FramesUntil([&] { return Text(screen::names::kNameStatus).empty(); }));
    EXPECT_EQ(online->PlayerName(), "Ann B.");
    EXPECT_EQ(Text(screen::names::kNameText), "Ann B.");
    EXPECT_EQ(engine::Settings::GetString("online_name"), "Ann B.");
    EXPECT_NE(
        ReadFile(std::filesystem::path(data) / engine::ServerGameServices::kCredentialFile).find("Ann B."),
        std::string::npos);

    // The back key ends the typing, not the panel; a second one closes the panel.
    ASSERT_TRUE(Press(*Find(screen::names::kNameField)));
    Send(InputEvent::Typed("xyz"));
    EXPECT_EQ(Text(screen::names::kNameText), "Ann B.xyz");
    Back();
    EXPECT_EQ(Text(screen::names::kNameText), "Ann B.");
    EXPECT_FALSE(Shown(screen::names::kNameCaret));
    EXPECT_TRUE(screens->settingsUI->ActiveInHierarchy());

    // Nothing is sent for an empty name; a name the server refuses says why and keeps the old one.
    ASSERT_TRUE(Press(*Find(screen::names::kNameField)));
    Backspaces(20);
    Send(InputEvent::Edit(InputEvent::Key::Enter));
    EXPECT_EQ(Text(screen::names::kNameStatus), "A name needs at least one character");
    EXPECT_TRUE(Shown(screen::names::kNameCaret));
    Send(
        InputEvent::Typed("A\xE2\x80\x8B"
                          "B"));
    Send(InputEvent::Edit(InputEvent::Key::Enter));
    ASSERT_TRUE(FramesUntil([&] { return Text(screen::names::kNameStatus) != "Saving..."; }));
    EXPECT_EQ(Text(screen::names::kNameStatus), "Name holds a control or invisible character");
    EXPECT_EQ(Text(screen::names::kNameText), "Ann B.");
    EXPECT_EQ(online->PlayerName(), "Ann B.");
    Back();
    EXPECT_FALSE(screens->settingsUI->ActiveInHierarchy());

    online->ShowLeaderboardUI();
    ASSERT_TRUE(FramesUntil([&] { return Shown("LeaderboardRow0Title"); }));
    engine::GameObject* row = Find("LeaderboardRow0Title");
    EXPECT_EQ(row->GetComponent<engine::UiLabel>()->Text(), "Ann B.");

    engine::GameServices::Use(nullptr);
    runtime->DestroyAllObjects();
    online.reset();
    local.Reset();
    const std::string log = server.Errors();
    EXPECT_NE(log.find("PATCH /v1/players/{player} 200"), std::string::npos) << log;
    EXPECT_NE(log.find("PATCH /v1/players/{player} 400"), std::string::npos) << log;
}

}  // namespace
