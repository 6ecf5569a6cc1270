#pragma once

#include <string>
#include <string_view>

namespace server {

/// Checks a player's shown name: valid UTF-8, 1 to 16 characters, each printable: no control
/// characters, no invisible ones (format characters such as zero-width spaces and direction marks,
/// variation selectors, tags, private use, line and paragraph separators, unassigned surrogates), and
/// no white space at either end. False with a plain reason otherwise.
bool ValidPlayerName(std::string_view name, std::string& reason);

}  // namespace server
