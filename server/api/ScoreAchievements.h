#pragma once

#include <string>
#include <vector>

namespace server {

/// The game's achievements, "achievement_score_10" to "achievement_score_100", each tied to its score.
/// A run earns one when its score takes exactly that value at some point, as in the game: a bonus
/// landing that jumps over the value earns nothing.
std::vector<std::string> AchievementsPassed(const std::vector<int>& scoresInOrder);

/// The names of every achievement, in order.
const std::vector<std::string>& AchievementNames();

}  // namespace server
