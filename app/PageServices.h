#pragma once

#include <optional>
#include <string>

// What the page knows of the server it came from (web builds only).

/// The page's own origin ("https://example.org"), where its online services are by default.
std::string PageOrigin();
/// Whether the page's own server hosts the online services (a blockhop-server marks its answers so),
/// nullopt while the page is still asking; asked again a while after a network failure.
std::optional<bool> PageHostsServices();
