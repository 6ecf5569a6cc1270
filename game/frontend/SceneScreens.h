#pragma once

namespace engine {
class Runtime;
}  // namespace engine

/// Builds the front end of the game scene: the main canvas with its start, in-game and game-over
/// screens, the settings panel and the reward popup, the character-selection panel with its
/// carousel and camera, and the screen controllers that drive them.
void ComposeScreens(engine::Runtime& runtime);

/// Dresses the services' own dialogs and panels (alerts, sample ad, leaderboard, achievements) in
/// the screens' look.
void StyleServiceViews();
