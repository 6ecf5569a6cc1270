/*
 * Turns taps on the game area into starting or restarting a run and mirrors the score in the
 * window title. AfterFrame reads the game state each frame; the time of the game over and the
 * restart flag carry over between frames and are cleared once the state is no longer GameOver.
 */
#include "app/TapToPlay.h"

#include "game/flow/GameManager.h"
#include "game/progress/CoinManager.h"
#include "game/progress/ScoreManager.h"
#include "platform/core/Input.h"
#include "platform/core/Runtime.h"
#include "platform/render/Window.h"

namespace {
// A tap right after the fall would restart before the player has seen the result.
constexpr double kRestartDelay = 0.8;
}  // namespace

void TapToPlay::AfterFrame() {
    GameManager* game = GameManager::Instance();
    Quillo::ScoreManager* score = Quillo::ScoreManager::Instance();
    Quillo::CoinManager* coins = Quillo::CoinManager::Instance();
    if (game == nullptr || score == nullptr || coins == nullptr) {
        return;
    }
    // A press that a button or a panel took is not a tap on the game.
    const bool tapped = engine::Input::GetMouseButtonDown() && !engine::Input::IsPressClaimed();
    std::string title;
    switch (game->GetGameState()) {
        case GameState::Prepare:
            restarting_ = false;
            gameOverAt_ = -1.0;
            title = "Blockhop - best " + std::to_string(score->HighScore()) + " - tap to play";
            if (tapped) {
                game->StartGame();
            }
            break;
        case GameState::GameOver:
            // A negative value means the time is not stamped yet, so only the first game-over
            // frame sets it. With a stamp of 12.0, a tap at 12.5 is ignored and one at 13.0
            // restarts.
            if (gameOverAt_ < 0.0) {
                gameOverAt_ = runtime_.GameTime();
            }
            title = "Blockhop - game over: " + std::to_string(score->Score()) + " (best " +
                    std::to_string(score->HighScore()) + ") - tap to play again";
            // restarting_ stays set until the state leaves GameOver, so further taps in between do
            // not request a second restart.
            if (tapped && !restarting_ && runtime_.GameTime() - gameOverAt_ >= kRestartDelay) {
                restarting_ = true;
                game->RestartGame(0.2f);
            }
            break;
        default:
            restarting_ = false;
            gameOverAt_ = -1.0;
            title = "Blockhop - " + std::to_string(score->Score()) + " - best " +
                    std::to_string(score->HighScore()) + " - coins " + std::to_string(coins->Coins());
            break;
    }
    // The title is rebuilt every frame, but the window is only touched when the text differs.
    if (title != title_) {
        title_ = title;
        window_.SetTitle(title_);
    }
}
