#pragma once

#include <string>

#include "platform/system/DateTime.h"

namespace Quillo {

/// Shared routines of the screens and services: the click sound, outside links, and
/// points in time kept in the settings store as stored time text.
class Utilities {
public:
    static void ButtonClickSound();
    /// Opens the store page on Android and iOS; does nothing elsewhere.
    static void RateApp();
    static void OpenFacebookPage();
    static void OpenTwitterPage();
    /// Writes `time` (local) under `ppkey` as stored time text, then flushes the store.
    static void StoreTime(const std::string& ppkey, const engine::DateTime& time);
    /// The local time stored under `ppkey`; `defaultTime` when absent, empty or not valid.
    static engine::DateTime GetTime(const std::string& ppkey, const engine::DateTime& defaultTime);
};

}  // namespace Quillo
