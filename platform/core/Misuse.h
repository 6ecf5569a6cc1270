#pragma once

#include <string_view>

namespace engine {

/// A wrong call at one of the engine's entry points (a second template under a taken name, a
/// destroyed original, a layer past the last, ...). The call still does the safe thing it documents;
/// the handler decides what else happens.
using MisuseHandler = void (*)(std::string_view message, const char* file, int line);

/// Prints the message with its place and aborts: what Debug and sanitizer builds do, so that a
/// misuse stops the run where it happened.
void StopOnMisuse(std::string_view message, const char* file, int line);
/// Prints the message the first time its place misuses and goes on: what Release builds do.
void LogMisuseOnce(std::string_view message, const char* file, int line);

/// Installs `handler` (nullptr: the build's own); `StaticState::ResetAll` puts the build's own back.
void SetMisuseHandler(MisuseHandler handler);
void ReportMisuse(std::string_view message, const char* file, int line);

}  // namespace engine

/// Reports a misuse at this place to the current handler.
#define ENGINE_MISUSE(message) ::engine::ReportMisuse((message), __FILE__, __LINE__)
