/*
 * Builds the widgets of the main canvas, which serves the start screen, the run and the game-over
 * screen at once. Each widget is placed by a box from the layout, and those that change later are
 * stored in fields of the UIManager or handed to a component made here. Presses go through `call`
 * with a pointer to a UIManager method. Several widgets share one place on the screen, so what is
 * visible depends on which of them are active; those hidden here wait to be switched on. The order
 * of creation matters too, as later widgets lie above earlier ones.
 */
#include "game/frontend/SceneLayout.h"
#include "game/frontend/ScreenBuilders.h"
#include "game/frontend/ScreenWidgets.h"
#include "game/screens/BonusPraise.h"
#include "game/screens/OfferLook.h"
#include "game/screens/TapHint.h"
#include "game/screens/UIManager.h"
#include "game/tuning/SceneTuning.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"

using engine::GameObject;
using engine::UiLabel;
namespace palette = screen::palette;
namespace fonts = screen::fonts;
namespace icons = screen::icons;
namespace layout = screen::main;
namespace menu = screen::menu;

namespace {

using Action = void (UIManager::*)();

// Makes one round button on the shared menu colour. The handler keeps copies of `call` and the
// method pointer, since both parameters are gone when the button is pressed.
GameObject* MenuButton(GameObject& parent, const std::string& name, const screen::Box& box, const char* icon,
                       engine::Color iconColor, const ManagerCall& call, Action action) {
    return RoundButton(parent, name, box, palette::kMenu, icon, iconColor, [call, action] { call(action); });
}

}  // namespace

void ComposeMainCanvas(GameObject& canvas, UIManager& manager, const ManagerCall& call) {
    manager.mainCanvas = &canvas;
    GameObject* column = UiColumn(canvas);

    // The header hangs on the canvas and not on the column, so in a window wider than the column
    // its counters keep to the window's corners.
    GameObject* header = HeaderStrip(canvas, "Header");
    manager.header = header;
    manager.bestScore = CounterPill(*header, "Best", screen::header::kBest, false);
    // The coins' box is measured from the right corner, with its centre at x = -215, while the
    // best score's is measured from the left at +215.
    manager.coinText = CounterPill(*RightCorner(*header), "Coins", screen::header::kCoins, true);

    GameObject* title = UiNode(*column, "Title", layout::kTitle);
    manager.title = title;
    AddText(*title, "Text", screen::text::kTitle, fonts::kDisplay, layout::kTitleSize, palette::kWhite, true);

    GameObject* score = UiNode(*column, "Score", layout::kScore);
    auto* scoreLabel = score->AddComponent<UiLabel>();
    scoreLabel->font = fonts::kDisplay;
    scoreLabel->fontSize = layout::kScoreSize;
    scoreLabel->outlineColor = palette::kOutline;
    // Twice the shared outline, 5 x 2 = 10 units, to suit digits of size 240.
    scoreLabel->outlineWidth = screen::shape::kTextOutline * 2.0f;
    scoreLabel->shadowColor = palette::kTextShadow;
    scoreLabel->shadowOffset = {0.0f, 12.0f};
    scoreLabel->SetText("0");
    manager.score = scoreLabel;
    AddNewScorePop(*score);

    GameObject* newBest = UiNode(*column, "NewBest", layout::kNewBest);
    manager.newBestScore = newBest;
    // A radius of half the height, 92 / 2 = 46, makes the ends of the badge half circles. The
    // other pills here get theirs the same way, so a change of height in the layout keeps their
    // shape.
    auto* badge = AddPanel(*newBest, palette::kBadge, layout::kNewBest.size.y / 2.0f, true);
    badge->borderWidth = screen::shape::kBorder * 0.6f;
    badge->borderColor = palette::kWhite;
    AddText(*newBest, "Text", screen::text::kNewBest, fonts::kDisplay, layout::kNewBestSize, palette::kWhite,
            false);
    AddWobble(*newBest);

    // Shown by whoever plays a replay, over the run it shows.
    GameObject* replayBadge = UiNode(canvas, "ReplayBadge", layout::kReplayBadge);
    auto* replayPanel = AddPanel(*replayBadge, palette::kPill, layout::kReplayBadge.size.y / 2.0f, false);
    replayPanel->borderWidth = screen::shape::kBorder * 0.5f;
    replayPanel->borderColor = palette::kBadge;
    AddText(*replayBadge, "Text", screen::text::kReplay, fonts::kDisplay, layout::kReplayBadgeSize,
            palette::kWhite, false);
    replayBadge->SetActive(false);

    // Filled in by `PillButton` through its last argument, so it can be stored in the manager only
    // after that call. The caption starts empty.
    UiLabel* dailyRewardText = nullptr;
    GameObject* dailyReward = PillButton(
        *column, "DailyRewardButton", layout::kDailyReward, palette::kReward, icons::kGift, "",
        [call] { call(&UIManager::GrabDailyReward); }, &dailyRewardText);
    manager.dailyRewardBtn = dailyReward;
    manager.dailyRewardBtnText = dailyRewardText;
    AddOfferPulse(*dailyReward);
    auto* look = dailyReward->AddComponent<OfferLook>();
    // The same colour as the pill's fill above; change both together, or the button is built in a
    // colour other than its active one.
    look->activeColor = palette::kReward;
    look->waitingColor = palette::kRewardWaiting;
    // The caption ends in a plus sign and the number of coins is added from the tuning value, so
    // the text follows a change of the reward.
    GameObject* watchAd = PillButton(*column, "WatchAdButton", layout::kWatchAd, palette::kAd, icons::kFilm,
                                     screen::text::kWatchAd + std::to_string(tuning::kRewardedAdCoins),
                                     [call] { call(&UIManager::WatchRewardedAd); });
    manager.watchRewardedAdBtn = watchAd;
    AddOfferPulse(*watchAd);

    UiLabel* dailyRunText = nullptr;
    manager.dailyRunBtn = PillButton(
        *column, screen::names::kDailyRunButton, layout::kDailyRun, palette::kDaily, icons::kCalendar,
        screen::text::kDailyRun, [call] { call(&UIManager::PlayDailyRun); }, &dailyRunText);
    manager.dailyRunBtnText = dailyRunText;

    // Centred at (540, 505) like the new-best badge, and wider than it (640 against 380), so the
    // two overlap if both are active.
    GameObject* challenge = UiNode(*column, "Challenge", layout::kChallenge);
    AddPanel(*challenge, palette::kChallenge, layout::kChallenge.size.y / 2.0f, false);
    manager.challengeText =
        AddText(*challenge, "Text", "", fonts::kDisplay, layout::kChallengeSize, palette::kWhite, false);
    challenge->SetActive(false);
    manager.challenge = challenge;
    // The panel is built in this colour too. The manager gets all four colours here, so the
    // palette stays the one place to change them.
    manager.challengeColor = palette::kChallenge;
    manager.challengeBeatenColor = palette::kBeaten;
    manager.challengeTieColor = palette::kPlay;
    manager.challengeShortColor = palette::kShort;
    // Takes the box of the daily run button, so it covers that button when both are active.
    GameObject* invite = UiNode(*column, "ChallengeInvite", layout::kDailyRun);
    AddPanel(*invite, palette::kDaily, layout::kDailyRun.size.y / 2.0f, true);
    manager.challengeInviteText =
        AddText(*invite, "Text", "", fonts::kDisplay, layout::kPillTextSize, palette::kWhite, false);
    invite->SetActive(false);
    manager.challengeInvite = invite;

    // Play and restart differ only in name, icon and action. The button's image and its first
    // child label, the icon, are used without a test, so `RoundButton` has to provide both.
    const auto bigButton = [&](const char* name, const char* icon, Action action) {
        GameObject* button = RoundButton(*column, name, layout::kPlay, palette::kPlay, icon, palette::kWhite,
                                         [call, action] { call(action); });
        auto* image = button->GetComponent<engine::UiImage>();
        image->borderWidth = layout::kPlayBorder;
        image->borderColor = palette::kPlayBorder;
        button->GetComponentInChildren<UiLabel>(true)->fontSize = layout::kPlayIconSize;
        return button;
    };
    // Both buttons get the box `kPlay` and neither is hidden here; the manager's fields are what
    // tells them apart when one is to be shown.
    manager.playBtn = bigButton("PlayButton", icons::kPlay, &UIManager::StartGame);
    manager.restartBtn = bigButton("RestartButton", icons::kRestart, &UIManager::RestartGame);

    // Makes a round button with a caption under it, hidden until the manager's field is used to
    // show it. The caption is a child, so it appears and disappears with the button.
    const auto watchButton = [&](const char* name, const screen::Box& box, const char* icon,
                                 const char* caption, Action action) {
        GameObject* button = RoundButton(*column, name, box, palette::kMenu, icon, palette::kMenuIcon,
                                         [call, action] { call(action); });
        // The box is measured from the button's top-left corner. For a button of 136 the centre is
        // at (68, 168) and the height 50, so the caption starts at y = 143, 7 units below the
        // button. Its width, 136 x 1.6 = 217.6, lets the text reach past both sides.
        GameObject* label = UiNode(*button, "Caption",
                                   {{box.size.x / 2.0f, box.size.y / 2.0f + layout::kWatchCaptionOffset},
                                    {box.size.x * 1.6f, 50.0f}});
        AddText(*label, "Text", caption, fonts::kDisplay, layout::kWatchCaptionSize, palette::kWhite, true);
        button->SetActive(false);
        return button;
    };
    manager.watchLastBtn = watchButton(screen::names::kWatchLastButton, layout::kWatchLast, icons::kHistory,
                                       screen::text::kWatchLast, &UIManager::WatchLastRun);
    manager.watchBestBtn = watchButton(screen::names::kWatchBestButton, layout::kWatchBest, icons::kWatch,
                                       screen::text::kWatchBest, &UIManager::WatchBestRun);

    // The three hints are centred on the same point, (540, 1480), and all start hidden; no two of
    // them should be active together.
    GameObject* hint = UiNode(*column, "TapHint", layout::kTapHint);
    AddText(*hint, "Text", screen::text::kTapHint, fonts::kDisplay, layout::kTapHintSize, palette::kWhite,
            true);
    AddBlink(*hint);
    hint->SetActive(false);
    GameObject* middle = UiNode(*column, "MiddleHint", layout::kMiddleHint);
    AddText(*middle, "Text", screen::text::kMiddleHint, fonts::kDisplay, layout::kMiddleHintSize,
            palette::kWhite, true);
    AddBlink(*middle);
    middle->SetActive(false);
    GameObject* skip = UiNode(*column, "SkipHint", layout::kTapHint);
    AddText(*skip, "Text", screen::text::kSkipHint, fonts::kDisplay, layout::kTapHintSize, palette::kWhite,
            true);
    AddBlink(*skip);
    skip->SetActive(false);
    // The component sits on the column and not on a hint, so switching a hint off doesn't switch
    // off the component that holds it.
    auto* hints = column->AddComponent<TapHint>();
    hints->hint = hint;
    hints->middleHint = middle;
    hints->skipHint = skip;

    // A bonus landing's show: the points in white over the word of praise in gold.
    GameObject* pop = UiNode(*column, "BonusPop", layout::kBonusPop);
    auto* praise = column->AddComponent<BonusPraise>();
    praise->pop = pop;
    // Both lines are placed inside the pop's own 1000 x 300 box: the points span y = 0 to 170 and
    // the word 165 to 285. The "+3" is just the starting text, as the label is handed to the
    // component.
    praise->points = AddText(*UiNode(*pop, "Points", layout::kBonusPoints), "Text", "+3", fonts::kDisplay,
                             layout::kBonusPointsSize, palette::kWhite, true);
    praise->word = AddText(*UiNode(*pop, "Word", layout::kBonusWord), "Text", "", fonts::kDisplay,
                           layout::kBonusWordSize, palette::kGold, true);
    pop->SetActive(false);

    // The group fills the column, so the menu boxes keep their column coordinates, and one switch
    // hides or shows all the buttons in it.
    GameObject& m = *UiFill(*column, "MenuButtons");
    manager.menuButtons = &m;
    MenuButton(m, screen::names::kCharactersButton, menu::kCharacters, icons::kCharacters, palette::kMenuIcon,
               call, &UIManager::ShowCharacterSelectionScene);
    // The one menu button that also has a field of its own in the manager; the others are found by
    // name under the group.
    manager.leaderboardBtn =
        MenuButton(m, screen::names::kLeaderboardButton, menu::kLeaderboard, icons::kLeaderboard,
                   palette::kMenuIcon, call, &UIManager::ShowLeaderboardUI);
    MenuButton(m, screen::names::kAchievementsButton, menu::kAchievements, icons::kTrophy, palette::kGoldEdge,
               call, &UIManager::ShowAchievementsUI);
    MenuButton(m, screen::names::kSettingsButton, menu::kSettings, icons::kSettings, palette::kInk, call,
               &UIManager::ShowSettingsUI);
    MenuButton(m, screen::names::kRateButton, menu::kRate, icons::kStar, palette::kRate, call,
               &UIManager::RateApp);
    MenuButton(m, screen::names::kTwitterButton, menu::kTwitter, icons::kTwitter, palette::kTwitter, call,
               &UIManager::OpenTwitterPage);
    MenuButton(m, screen::names::kFacebookButton, menu::kFacebook, icons::kFacebook, palette::kFacebook, call,
               &UIManager::OpenFacebookPage);
    // After every button of the screen, so that its modal is above them all.
    GameObject* share = UiNode(*column, "ShareUI", layout::kShare);
    // Hidden until a game over, so the share screen's first showing finds its widgets wired.
    share->SetActive(false);
    manager.shareUI = share;
}
