/*
 * Sends misuse reports to one replaceable handler, whose initial choice depends on the build. The
 * logging handler remembers the places it has printed, under a mutex, and a StaticState reset
 * empties that memory so that they can print again.
 */
#include "platform/core/Misuse.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <utility>

#include "platform/core/StaticState.h"

namespace engine {
namespace {

#if defined(NDEBUG) && !defined(BLOCKHOP_SANITIZED)
constexpr MisuseHandler kBuildHandler = LogMisuseOnce;
#else
constexpr MisuseHandler kBuildHandler = StopOnMisuse;
#endif

void Print(std::string_view message, const char* file, int line) {
    // A string_view need not end in a null byte, so its length is passed along.
    std::fprintf(stderr, "engine: misuse: %.*s (%s:%d)\n", static_cast<int>(message.size()), message.data(),
                 file, line);
}

struct Places {
    std::mutex mutex;
    // Compares file pointers, not their text, which suits the __FILE__ literals that ENGINE_MISUSE
    // passes.
    std::set<std::pair<const char*, int>> logged;
};

Places& LoggedPlaces() {
    static Places places;
    static const bool registered = [] {
        StaticState::Register([] {
            const std::lock_guard<std::mutex> lock(places.mutex);
            places.logged.clear();
        });
        return true;
    }();
    (void)registered;
    return places;
}

Static<MisuseHandler>& Handler() {
    // Made on first use, so a report during static initialization already finds a handler.
    static Static<MisuseHandler> handler(kBuildHandler);
    return handler;
}

}  // namespace

void StopOnMisuse(std::string_view message, const char* file, int line) {
    Print(message, file, line);
    std::abort();
}

void LogMisuseOnce(std::string_view message, const char* file, int line) {
    Places& places = LoggedPlaces();
    const std::lock_guard<std::mutex> lock(places.mutex);
    // For a known place insert gives false in second, and nothing is printed.
    if (places.logged.insert({file, line}).second) {
        Print(message, file, line);
    }
}

void SetMisuseHandler(MisuseHandler handler) {
    Handler() = handler != nullptr ? handler : kBuildHandler;
}

void ReportMisuse(std::string_view message, const char* file, int line) {
    Handler().Get()(message, file, line);
}

}  // namespace engine
