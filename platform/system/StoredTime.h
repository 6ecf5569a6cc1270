#pragma once

#include <string>

#include "platform/system/DateTime.h"

namespace engine {

/// The text form of a point in time in the settings store: the decimal of DateTime::ToBinary. A local
/// time gives a negative number holding the instant's UTC ticks.
std::string ToStoredTimeText(const DateTime& local);

/// Reads stored time text; false (and `outLocal` untouched) for empty text, anything but an optional '-'
/// and digits, a number beyond 64 bits or ticks outside the range. A local value is brought into the
/// clock's current time zone, a UTC value is converted to local time, an unspecified one is kept as is.
bool ParseStoredTimeText(const std::string& text, DateTime& outLocal);

}  // namespace engine
