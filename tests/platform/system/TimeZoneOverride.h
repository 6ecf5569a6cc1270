#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace engine {

// While it lives a test may change the process's time zone (TZ); it puts back the one from before
// (set or unset) when it goes. Given a zone, it sets that one at once.
class TimeZoneOverride {
public:
    explicit TimeZoneOverride(const char* zone = nullptr) {
        if (const char* tz = std::getenv("TZ")) {
            saved_ = tz;
        }
        if (zone != nullptr) {
            setenv("TZ", zone, 1);
            tzset();
        }
    }
    ~TimeZoneOverride() {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    TimeZoneOverride(const TimeZoneOverride&) = delete;
    TimeZoneOverride& operator=(const TimeZoneOverride&) = delete;

private:
    std::optional<std::string> saved_;
};

}  // namespace engine
