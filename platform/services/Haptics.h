#pragma once

#include <vector>

namespace engine {

/// The phone's vibration motor. A pattern is milliseconds on, off, on, ... (as the web's
/// `navigator.vibrate`); a device without a motor, or a browser without vibration, does nothing.
class Haptics {
public:
    virtual ~Haptics() = default;

    /// Starts `pattern` now, cutting one still playing short; an empty pattern stops it.
    virtual void Vibrate(const std::vector<int>& pattern) = 0;

    /// The haptics in use: the page's vibration in a web build, none on the desktop, unless `Use` set
    /// others.
    static Haptics& Current();
    /// Replaces the haptics; null goes back to the default. Not owned.
    static void Use(Haptics* haptics);
};

}  // namespace engine
