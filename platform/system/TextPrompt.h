#pragma once

#include <optional>
#include <string>

namespace engine {

/// The platform's own way to type a line of text, where the game's field cannot take the keys: in a
/// page the browser's prompt (a phone's keyboard comes up for it). Elsewhere there is none and the game
/// types into its own field.
class TextPrompt {
public:
    /// Whether text is typed into the platform's prompt rather than the game's own field.
    static bool Native();
    /// Asks `question` with `current` filled in; nullopt when cancelled or where there is no prompt.
    static std::optional<std::string> Ask(const std::string& question, const std::string& current);
};

}  // namespace engine
