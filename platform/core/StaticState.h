#pragma once

#include <functional>
#include <utility>

namespace engine {

/// Process-wide state (single instances, static events, flags) registers here so
/// that tests can put all of it back to its process-start value in one call.
class StaticState {
public:
    /// Registers a function that restores one piece of static state.
    static void Register(std::function<void()> reset);
    /// Restores every registered piece of static state.
    static void ResetAll();
};

/// A process-wide value that `StaticState::ResetAll` puts back to its initial value.
template <class T>
class Static {
public:
    explicit Static(T initial = T{}) : value_(initial), initial_(std::move(initial)) {
        StaticState::Register([this] { value_ = initial_; });
    }
    Static(const Static&) = delete;
    Static& operator=(const Static&) = delete;

    Static& operator=(T value) {
        value_ = std::move(value);
        return *this;
    }
    operator const T&() const { return value_; }
    T& Get() { return value_; }
    const T& Get() const { return value_; }

private:
    T value_;
    T initial_;
};

}  // namespace engine
