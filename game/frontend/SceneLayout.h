#pragma once

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/ui/Color.h"

// Every value the screens are built from: where each widget sits, how big it is, its colours, its
// fonts and its timings. The scene composes from these, the bot and the tests read them, and
// docs/architecture.md describes them. Canvas units: a 1080 x 1920 portrait column, origin at its
// top-left, y down; in a wider window the column stays centred and whole.
namespace screen {

using engine::Color;
using engine::ColorFromHex;
using engine::Vector2;

/// A widget's centre and size in the column.
struct Box {
    Vector2 center;
    Vector2 size;
};

constexpr Vector2 kReference{1080.0f, 1920.0f};

// ---- Palette: bright, on a sky that runs from blue to lavender.
namespace palette {
constexpr Color kInk = ColorFromHex(0x22304F);             // text on white cards
constexpr Color kOutline = ColorFromHex(0x1B2540, 0.55f);  // outline of white text on the sky
constexpr Color kTextShadow = ColorFromHex(0x1B2540, 0.35f);
constexpr Color kWhite = ColorFromHex(0xFFFFFF);
constexpr Color kCard = ColorFromHex(0xFFFFFF);
constexpr Color kPill = ColorFromHex(0x1B2540, 0.45f);  // header pills: dark glass
constexpr Color kShadow = ColorFromHex(0x1B2540, 0.30f);
constexpr Color kDim = ColorFromHex(0x0E1833, 0.80f);  // behind modal panels
constexpr Color kPauseCountdownDim =
    ColorFromHex(0x0E1833, 0.35f);  // the course shows through before it goes on
constexpr Color kPlay = ColorFromHex(0xFF9F1C);
constexpr Color kPlayBorder = ColorFromHex(0xFFD166);
constexpr Color kMenu = ColorFromHex(0xFFFFFF);
constexpr Color kMenuIcon = ColorFromHex(0x3D7BE0);
constexpr Color kReward = ColorFromHex(0xFF4F8B);
constexpr Color kRewardWaiting = ColorFromHex(0x7A86A8);
constexpr Color kAd = ColorFromHex(0x8E5CF7);
constexpr Color kGold = ColorFromHex(0xFFC93C);
constexpr Color kGoldEdge = ColorFromHex(0xE8930C);
constexpr Color kGoldShine = ColorFromHex(0xFFF2B3, 0.9f);  // the ring on a coin's face
constexpr Color kPillEdge = ColorFromHex(0xFFFFFF, 0.55f);
constexpr Color kClear = ColorFromHex(0xFFFFFF, 0.0f);
constexpr Color kOn = ColorFromHex(0x34C759);
constexpr Color kOff = ColorFromHex(0xAEB7C6);
constexpr Color kSelect = ColorFromHex(0x34C759);
constexpr Color kUnlock = ColorFromHex(0xFF9F1C);
constexpr Color kLocked = ColorFromHex(0x8A94A6);
constexpr Color kBadge = ColorFromHex(0xFF4F8B);
constexpr Color kRays = ColorFromHex(0xFFE27A, 0.16f);
constexpr Color kGlow = ColorFromHex(0xFFD54A, 0.22f);
constexpr Color kTwitter = ColorFromHex(0x1DA1F2);
constexpr Color kFacebook = ColorFromHex(0x1877F2);
constexpr Color kRate = ColorFromHex(0xFFB400);
constexpr Color kHint = ColorFromHex(0xFFFFFF, 0.8f);  // swipe chevrons
constexpr Color kShare = ColorFromHex(0x34C759);
constexpr Color kFormatOn = ColorFromHex(0xFF9F1C);  // the chosen format's button
constexpr Color kFormatOff = ColorFromHex(0xC3CAD6);
constexpr Color kPhotoFrame = ColorFromHex(0xE6ECF6);
constexpr Color kTrack = ColorFromHex(0xE1E6EF);  // behind a progress bar
constexpr Color kGiphy = ColorFromHex(0x121212);
constexpr Color kBusy = ColorFromHex(0x0E1833, 0.35f);       // over the screen while a share is busy
constexpr Color kDaily = ColorFromHex(0x17A9C4);             // today's course
constexpr Color kChallenge = ColorFromHex(0x1B2540, 0.55f);  // the friend's score to beat, in a run
constexpr Color kBeaten = ColorFromHex(0x34C759);
constexpr Color kShort = ColorFromHex(0x7A86A8);
}  // namespace palette

// ---- Fonts (names registered with engine::Fonts) and their files in the game's assets.
namespace fonts {
constexpr const char* kDisplay = "display";
constexpr const char* kIcons = "icons";
constexpr const char* kDisplayFile = "fonts/Comfortaa-Bold.ttf";
constexpr const char* kIconsFile = "fonts/fontawesome-webfont.ttf";
}  // namespace fonts

// ---- Font Awesome 4.7 code points, as UTF-8.
namespace icons {
constexpr const char* kPlay = "\uf04b";
constexpr const char* kRestart = "\uf01e";
constexpr const char* kSettings = "\uf013";
constexpr const char* kPencil = "\uf040";
constexpr const char* kSoundOn = "\uf028";
constexpr const char* kSoundOff = "\uf026";
constexpr const char* kMusic = "\uf001";
constexpr const char* kVibration = "\uf10b";  // a phone
constexpr const char* kTrophy = "\uf091";
constexpr const char* kStar = "\uf005";
constexpr const char* kGift = "\uf06b";
constexpr const char* kLock = "\uf023";
constexpr const char* kUnlock = "\uf09c";
constexpr const char* kFilm = "\uf008";
constexpr const char* kTwitter = "\uf099";
constexpr const char* kFacebook = "\uf09a";
constexpr const char* kClose = "\uf00d";
constexpr const char* kCharacters = "\uf007";
constexpr const char* kLeaderboard = "\uf0cb";
constexpr const char* kCheck = "\uf00c";
constexpr const char* kBack = "\uf053";
constexpr const char* kLeft = "\uf053";
constexpr const char* kRight = "\uf054";
constexpr const char* kShare = "\uf1e0";
constexpr const char* kPicture = "\uf03e";
constexpr const char* kCalendar = "\uf073";
constexpr const char* kFlag = "\uf024";
constexpr const char* kHistory = "\uf1da";
constexpr const char* kWatch = "\uf144";  // a play button in a circle
}  // namespace icons

// ---- Shapes shared by every screen.
namespace shape {
constexpr float kButtonShadow = 18.0f;  // blur of a button's drop shadow
constexpr Vector2 kShadowOffset{0.0f, 10.0f};
constexpr float kPillRadius = 60.0f;
constexpr float kCardRadius = 56.0f;
constexpr float kBorder = 8.0f;
constexpr float kTextOutline = 5.0f;
constexpr float kIconRatio = 0.46f;  // icon size / round button diameter
}  // namespace shape

// ---- Header: a strip over the top of the window; the best score in its top-left corner, the coins
// in its top-right (measured from that corner).
namespace header {
constexpr float kHeight = 220.0f;
constexpr Box kBest{{215.0f, 110.0f}, {330.0f, 104.0f}};
constexpr Box kCoins{{-215.0f, 110.0f}, {330.0f, 104.0f}};
constexpr float kTextSize = 56.0f;
constexpr float kCoinDiameter = 64.0f;
}  // namespace header

// ---- Start screen, in-game display, game-over screen.
namespace main {
constexpr Box kTitle{{540.0f, 420.0f}, {1000.0f, 240.0f}};
constexpr float kTitleSize = 190.0f;
constexpr Box kScore{{540.0f, 340.0f}, {900.0f, 260.0f}};
constexpr float kScoreSize = 240.0f;
constexpr Box kNewBest{{540.0f, 505.0f}, {380.0f, 92.0f}};
constexpr float kNewBestSize = 46.0f;
/// Over a run being watched from its replay, under the header.
constexpr Box kReplayBadge{{540.0f, 190.0f}, {250.0f, 62.0f}};
constexpr float kReplayBadgeSize = 34.0f;
constexpr Box kDailyReward{{540.0f, 645.0f}, {700.0f, 132.0f}};
constexpr Box kWatchAd{{540.0f, 790.0f}, {700.0f, 132.0f}};
/// Today's course, on the start screen under the offers.
constexpr Box kDailyRun{{540.0f, 935.0f}, {700.0f, 132.0f}};
/// A friend's challenge: the score to beat under the score while playing, and on the game-over screen
/// by how much it was beaten or missed (in the place of the new-best badge).
constexpr Box kChallenge{{540.0f, 505.0f}, {640.0f, 92.0f}};
constexpr float kChallengeSize = 44.0f;
/// Watch the last and the best run: beside the restart button, with a caption under each.
constexpr Box kWatchLast{{300.0f, 1490.0f}, {136.0f, 136.0f}};
constexpr Box kWatchBest{{780.0f, 1490.0f}, {136.0f, 136.0f}};
constexpr float kWatchCaptionOffset = 100.0f;
constexpr float kWatchCaptionSize = 30.0f;
constexpr float kPillTextSize = 44.0f;
constexpr float kPillIconSize = 56.0f;
/// The share card on the game-over screen, between the offers and the menu columns.
constexpr Box kShare{{540.0f, 1090.0f}, {900.0f, 420.0f}};
constexpr Box kPlay{{540.0f, 1490.0f}, {290.0f, 290.0f}};
constexpr Box kRestart = kPlay;
constexpr float kPlayIconSize = 130.0f;
/// "TAP TO JUMP" under the stack until the first jump of a run.
constexpr Box kTapHint{{540.0f, 1480.0f}, {800.0f, 120.0f}};
constexpr float kTapHintSize = 64.0f;
/// After the first jump, until the first bonus landing: where to land.
constexpr Box kMiddleHint{{540.0f, 1480.0f}, {1000.0f, 120.0f}};
constexpr float kMiddleHintSize = 56.0f;
/// A bonus landing's "+3" and word of praise, under the score.
constexpr Box kBonusPop{{540.0f, 640.0f}, {1000.0f, 300.0f}};
constexpr Box kBonusPoints{{500.0f, 85.0f}, {1000.0f, 170.0f}};
constexpr float kBonusPointsSize = 150.0f;
constexpr Box kBonusWord{{500.0f, 225.0f}, {1000.0f, 120.0f}};
constexpr float kBonusWordSize = 100.0f;
constexpr float kPlayBorder = 12.0f;
}  // namespace main

// ---- Menu buttons: a column down each side, clear of the stack in the middle.
namespace menu {
constexpr float kDiameter = 136.0f;
constexpr Box kCharacters{{955.0f, 1370.0f}, {kDiameter, kDiameter}};
constexpr Box kLeaderboard{{955.0f, 1520.0f}, {kDiameter, kDiameter}};
constexpr Box kAchievements{{955.0f, 1670.0f}, {kDiameter, kDiameter}};
constexpr Box kSettings{{955.0f, 1820.0f}, {kDiameter, kDiameter}};
constexpr Box kRate{{125.0f, 1520.0f}, {kDiameter, kDiameter}};
constexpr Box kTwitter{{125.0f, 1670.0f}, {kDiameter, kDiameter}};
constexpr Box kFacebook{{125.0f, 1820.0f}, {kDiameter, kDiameter}};
}  // namespace menu

// ---- Settings panel: a card over a dimmed screen.
namespace settings {
constexpr Box kCard{{540.0f, 940.0f}, {860.0f, 1140.0f}};
// Inside the card, from its top-left.
constexpr Box kTitle{{430.0f, 110.0f}, {700.0f, 100.0f}};
constexpr float kTitleSize = 72.0f;
constexpr Box kClose{{790.0f, 70.0f}, {110.0f, 110.0f}};
// The player's name: a caption, the field (its text from the left, the pencil at its right), a status line.
constexpr Box kNameCaption{{430.0f, 235.0f}, {700.0f, 50.0f}};
constexpr float kNameCaptionSize = 36.0f;
constexpr Box kNameField{{430.0f, 325.0f}, {700.0f, 110.0f}};
constexpr float kNameFieldRadius = 30.0f;
constexpr Color kNameFieldFill = ColorFromHex(0xEEF2F8);
constexpr Color kNameFieldBorder = ColorFromHex(0x3D7BE0, 0.55f);
constexpr float kNameFieldBorderWidth = 4.0f;
constexpr Box kNameText{{310.0f, 55.0f}, {540.0f, 90.0f}};
constexpr float kNameTextSize = 50.0f;
constexpr Box kNameCaret{{0.0f, 45.0f}, {6.0f, 62.0f}};
constexpr Box kNamePencil{{640.0f, 55.0f}, {80.0f, 80.0f}};
constexpr float kNamePencilSize = 44.0f;
constexpr Box kNameStatus{{430.0f, 412.0f}, {760.0f, 46.0f}};
constexpr float kNameStatusSize = 30.0f;
constexpr Box kSoundLabel{{270.0f, 560.0f}, {380.0f, 100.0f}};
constexpr Box kSoundToggle{{630.0f, 560.0f}, {260.0f, 120.0f}};
constexpr Box kMusicLabel{{270.0f, 740.0f}, {380.0f, 100.0f}};
constexpr Box kMusicToggle{{630.0f, 740.0f}, {260.0f, 120.0f}};
constexpr Box kVibrationLabel{{270.0f, 920.0f}, {380.0f, 100.0f}};
constexpr Box kVibrationToggle{{630.0f, 920.0f}, {260.0f, 120.0f}};
constexpr float kRowTextSize = 56.0f;
constexpr Box kVersion{{430.0f, 1070.0f}, {700.0f, 60.0f}};
constexpr float kVersionSize = 32.0f;
}  // namespace settings

// ---- Share card: the preview framed at its left, the format toggle and the share button at its
// right; inside the card, from its top-left.
namespace share {
/// The largest preview: a portrait capture keeps its height, a landscape one its width.
constexpr float kPreviewMax = 340.0f;
constexpr Vector2 kPreviewCenter{215.0f, 210.0f};
constexpr float kFrameMargin = 12.0f;
constexpr float kFrameRadius = 22.0f;
constexpr Box kNoPreview{{0.0f, 0.0f}, {300.0f, 200.0f}};  // from the preview's centre
constexpr float kNoPreviewSize = 34.0f;
constexpr Box kCaption{{650.0f, 62.0f}, {440.0f, 70.0f}};
constexpr float kCaptionSize = 40.0f;
constexpr Box kGif{{540.0f, 180.0f}, {210.0f, 130.0f}};
constexpr Box kPng{{760.0f, 180.0f}, {210.0f, 130.0f}};
constexpr float kFormatRadius = 36.0f;
constexpr float kFormatIconSize = 44.0f;
constexpr float kFormatTextSize = 44.0f;
constexpr Box kShareButton{{650.0f, 335.0f}, {430.0f, 140.0f}};
constexpr Box kStatus{{650.0f, 150.0f}, {440.0f, 70.0f}};
constexpr float kStatusSize = 36.0f;  // "UPLOADING TO GIPHY" fits the width
constexpr Box kTrack{{650.0f, 230.0f}, {420.0f, 40.0f}};
constexpr Box kGiphyLogo{{650.0f, 325.0f}, {330.0f, 96.0f}};
constexpr float kGiphyIconSize = 42.0f;
constexpr float kGiphyTextSize = 48.0f;
}  // namespace share

// ---- Character selection: its own canvas over the blurred game; the copies stand in the middle.
namespace characters {
constexpr Box kBack{{110.0f, 110.0f}, {120.0f, 120.0f}};
constexpr Box kTitle{{540.0f, 290.0f}, {1000.0f, 120.0f}};
constexpr float kTitleSize = 84.0f;
/// The centred character's name, under the title.
constexpr Box kName{{540.0f, 400.0f}, {1000.0f, 90.0f}};
constexpr float kNameSize = 60.0f;
/// Under the centred copy's feet (at about 1375 as it turns), clear of them.
constexpr Box kPrice{{540.0f, 1465.0f}, {420.0f, 110.0f}};
constexpr float kPriceSize = 70.0f;
constexpr Box kAction{{540.0f, 1650.0f}, {560.0f, 150.0f}};
constexpr float kActionTextSize = 60.0f;
/// Where the carousel stands in the world, well away from the course (world units).
constexpr engine::Vector3 kStage{0.0f, 400.0f, 0.0f};
/// Its camera, from the row's centre: in front of the row (+z, where the centred copy comes
/// forward and the copies face), looking back along -z and a little down (degrees).
constexpr engine::Vector3 kCameraOffset{0.0f, 2.1f, 9.7f};
constexpr float kCameraPitch = 8.0f;
constexpr float kCameraYaw = 180.0f;
constexpr float kCameraFieldOfView = 40.0f;
/// On a screen taller than the column the camera keeps the column's width, so the copies stand where
/// they do in the column, at its scale, wherever the UI beside them is.
constexpr float kCameraFitAspect = kReference.x / kReference.y;
/// It sees the carousel and nothing of the course.
constexpr float kCameraFarPlane = 30.0f;
/// Chevron buttons at the sides that step the row; the neighbours stand just off screen.
constexpr Box kSwipeLeft{{95.0f, 900.0f}, {130.0f, 130.0f}};
constexpr Box kSwipeRight{{985.0f, 900.0f}, {130.0f, 130.0f}};
}  // namespace characters

// ---- Reward popup.
namespace reward {
constexpr Box kCongrats{{540.0f, 420.0f}, {1000.0f, 160.0f}};
constexpr float kCongratsSize = 84.0f;
constexpr Vector2 kCenter{540.0f, 860.0f};
constexpr float kGiftSize = 300.0f;
/// The gift's burst grows it to this scale, fading from `kGiftFadeFrom` until it is gone.
constexpr float kGiftBurstScale = 2.2f;
constexpr float kGiftFadeFrom = 1.3f;
constexpr float kRaysLength = 820.0f;
constexpr float kRaysWidth = 70.0f;
constexpr float kGlowDiameter = 460.0f;
constexpr int kRays = 8;
constexpr float kRaysDegreesPerSecond = 20.0f;
constexpr Box kAmount{{540.0f, 860.0f}, {640.0f, 220.0f}};
constexpr float kAmountSize = 170.0f;
constexpr float kCoinDiameter = 150.0f;
constexpr Box kCollect{{540.0f, 1220.0f}, {520.0f, 140.0f}};
}  // namespace reward

// ---- Pause overlay over a held run: its own canvas above the screens, below the services' views.
namespace pause {
constexpr int kSortOrder = 800;
constexpr Box kTitle{{540.0f, 690.0f}, {1000.0f, 190.0f}};
constexpr float kTitleSize = 150.0f;
constexpr Box kBadge{{540.0f, 1000.0f}, {300.0f, 300.0f}};
constexpr float kBadgeIconSize = 130.0f;
constexpr Box kHint{{540.0f, 1290.0f}, {900.0f, 110.0f}};
constexpr float kHintSize = 64.0f;
constexpr Box kCountdown{{540.0f, 1000.0f}, {600.0f, 420.0f}};
constexpr float kCountdownSize = 330.0f;
}  // namespace pause

// ---- Animator states and their tweens (seconds).
namespace motion {
constexpr float kNewScoreTime = 0.28f;
constexpr float kNewScoreScale = 1.35f;
constexpr float kActivatePeriod = 0.7f;  // one way of the idle pulse of an offer
constexpr float kActivateScale = 1.07f;
constexpr float kRewardTime = 0.6f;
constexpr float kNewBestWobble = 0.9f;
constexpr float kBlinkPeriod = 0.6f;  // one way of the tap hint's fade
}  // namespace motion

// ---- Captions.
namespace text {
constexpr const char* kTitle = "Blockhop";
constexpr const char* kNewBest = "NEW BEST!";
constexpr const char* kReplay = "REPLAY";
constexpr const char* kTapHint = "TAP TO JUMP";
constexpr const char* kSkipHint = "TAP TO SKIP";
constexpr const char* kMiddleHint = "LAND IN THE MIDDLE FOR +3";
constexpr const char* kWatchAd = "WATCH AD  +";
constexpr const char* kSettings = "SETTINGS";
constexpr const char* kYourName = "YOUR NAME ON THE BOARD";
constexpr const char* kSound = "SOUND";
constexpr const char* kMusic = "MUSIC";
constexpr const char* kVibration = "VIBRATION";
constexpr const char* kOn = "ON";
constexpr const char* kOff = "OFF";
constexpr const char* kCharacters = "CHARACTERS";
constexpr const char* kSelect = "SELECT";
constexpr const char* kUnlock = "UNLOCK";
constexpr const char* kLocked = "LOCKED";
constexpr const char* kCongrats = "YOU GOT COINS!";
constexpr const char* kCollect = "COLLECT";
constexpr const char* kVersion = "Blockhop 1.0";
constexpr const char* kShareCaption = "SHARE YOUR RUN";
constexpr const char* kGif = "GIF";
constexpr const char* kPng = "PNG";
constexpr const char* kShare = "SHARE";
constexpr const char* kNoPicture = "NO PICTURE";
constexpr const char* kNoClip = "NO CLIP";
constexpr const char* kGiphy = "GIPHY";
/// Under the score on a shared picture, beside the QR code of the challenge.
constexpr const char* kDare = "CAN YOU BEAT IT?";
constexpr const char* kDailyRun = "DAILY RUN";
constexpr const char* kWatchLast = "LAST";
constexpr const char* kWatchBest = "BEST";
constexpr const char* kPaused = "PAUSED";
constexpr const char* kTapToResume = "TAP TO RESUME";
}  // namespace text

// ---- Object names of the widgets the bot and the tests look for (the rest are fields of UIManager);
// the menu buttons are the children of `menuButtons` by these names.
namespace names {
constexpr const char* kSettingsButton = "Settings";
constexpr const char* kSettingsClose = "CloseButton";
constexpr const char* kNameField = "NameField";
constexpr const char* kNameText = "NameText";
constexpr const char* kNameCaret = "NameCaret";
constexpr const char* kNameStatus = "NameStatus";
constexpr const char* kCharactersButton = "Characters";
constexpr const char* kAchievementsButton = "Achievements";
constexpr const char* kLeaderboardButton = "Leaderboard";
constexpr const char* kRateButton = "Rate";
constexpr const char* kTwitterButton = "Twitter";
constexpr const char* kFacebookButton = "Facebook";
constexpr const char* kCharactersBack = "BackButton";
constexpr const char* kCharactersLeft = "PreviousCharacterButton";
constexpr const char* kCharactersRight = "NextCharacterButton";
constexpr const char* kCollectButton = "CollectButton";
constexpr const char* kGifButton = "GifButton";
constexpr const char* kPngButton = "PngButton";
constexpr const char* kShareButton = "ShareButton";
constexpr const char* kDailyRunButton = "DailyRunButton";
constexpr const char* kWatchLastButton = "WatchLastButton";
constexpr const char* kWatchBestButton = "WatchBestButton";
constexpr const char* kPauseOverlay = "PauseUI";
}  // namespace names

}  // namespace screen
