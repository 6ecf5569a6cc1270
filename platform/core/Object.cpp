/*
 * Holds the process-wide pointer to the clone recorder that copied references report to.
 */
#include "platform/core/Object.h"

namespace engine {

namespace {
CloneContext* activeContext = nullptr;
}  // namespace

CloneContext* CloneContext::Active() {
    return activeContext;
}
void CloneContext::SetActive(CloneContext* context) {
    activeContext = context;
}

}  // namespace engine
