#pragma once

#include "platform/core/StaticState.h"

namespace engine {

/// A process-wide service behind an interface: `Current()` is the one `Use` installed, else the
/// default it was made with. It registers with `StaticState`, so `ResetAll` puts the default back.
template <class T>
class Seam {
public:
    using Default = T& (*)();

    explicit Seam(Default fallback) : fallback_(fallback) {
        StaticState::Register([this] { installed_ = nullptr; });
    }
    Seam(const Seam&) = delete;
    Seam& operator=(const Seam&) = delete;

    T& Current() const { return installed_ != nullptr ? *installed_ : fallback_(); }
    /// Installs `value` (not owned; it must outlive its use); null goes back to the default.
    void Use(T* value) { installed_ = value; }

private:
    T* installed_ = nullptr;
    Default fallback_;
};

}  // namespace engine
