#pragma once

/// Hands the uploader this installation's Giphy key and, for tests and other services, its endpoint:
/// `BLOCKHOP_GIPHY_API_KEY` and `BLOCKHOP_GIPHY_UPLOAD_URL` from the environment, where set.
void ConfigureGiphyFromEnvironment();
