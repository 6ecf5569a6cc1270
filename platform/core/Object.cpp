#include "platform/core/Object.h"

namespace engine {

namespace {
// A clone is made on one thread; a reference another thread copies meanwhile is none of its own.
thread_local CloneContext* activeContext = nullptr;
}  // namespace

CloneContext* CloneContext::Active() {
    return activeContext;
}
void CloneContext::SetActive(CloneContext* context) {
    activeContext = context;
}

}  // namespace engine
