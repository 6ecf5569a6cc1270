#pragma once

#include <functional>

namespace engine {

class GameObject;

/// The views a phone's back key closes before it does anything else (panels, cards, a selection
/// screen): each view says when it opens and how it closes; back closes the newest one still open.
/// A view counts as open while its root object exists and is active in the hierarchy, so a view
/// hidden or destroyed by other means drops out by itself.
class BackKeyViews {
public:
    /// `root` was shown and `close` closes it; shown again, it becomes the newest.
    static void Opened(GameObject& root, std::function<void()> close);
    /// Closes the newest open view; false when none is open.
    static bool CloseNewest();
    /// Whether any view is open.
    static bool AnyOpen();
};

}  // namespace engine
