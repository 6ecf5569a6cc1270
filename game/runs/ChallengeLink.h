#pragma once

#include <string>

/// The settings key of the page's address on the desktop (a browser knows its own).
inline constexpr const char* kPageUrlKey = "PAGE_URL";

/// The address of the game's page: in the browser the page's own (without its fragment); on the desktop
/// the stored `kPageUrlKey` when it is a plain http(s) address; empty when there is none.
std::string PageUrl();

/// What a friend opens to play `code`: "<page URL>#c=CODE", or the code alone without a page URL.
std::string ChallengeLink(const std::string& code);
