/*
 * Keeps the shown views in one shared list, newest at the back, each with its root object and
 * close callback. Both queries first drop entries whose root is gone or inactive, so the back
 * entry is an open view.
 */
#include "platform/core/BackKeyViews.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/StaticState.h"

namespace engine {
namespace {

struct View {
    Ref<GameObject> root;
    std::function<void()> close;
};

Static<std::vector<View>> views;

bool IsOpen(const View& view) {
    return view.root && view.root->ActiveInHierarchy();
}

void DropClosed() {
    std::erase_if(views.Get(), [](const View& view) { return !IsOpen(view); });
}

}  // namespace

void BackKeyViews::Opened(GameObject& root, std::function<void()> close) {
    // The old entry goes first, so a view shown twice is listed once, at the newest position, with
    // its latest callback.
    std::erase_if(views.Get(), [&](const View& view) { return view.root.Get() == &root; });
    views.Get().push_back({&root, std::move(close)});
}

bool BackKeyViews::CloseNewest() {
    DropClosed();
    if (views.Get().empty()) {
        return false;
    }
    // Taken off first: closing may open another view.
    const std::function<void()> close = std::move(views.Get().back().close);
    views.Get().pop_back();
    if (close) {
        close();
    }
    return true;
}

bool BackKeyViews::AnyOpen() {
    DropClosed();
    return !views.Get().empty();
}

}  // namespace engine
