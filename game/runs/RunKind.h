#pragma once

/// What a run plays: a course of its own, today's course, or a friend's.
enum class RunKind { Free = 0, Daily = 1, Challenge = 2 };

/// The name a kept run is listed with: "run", "daily", "challenge".
constexpr const char* RunKindName(RunKind kind) {
    return kind == RunKind::Daily ? "daily" : kind == RunKind::Challenge ? "challenge" : "run";
}
