/*
 * Keeps a single process-wide listener and calls it synchronously whenever a commit is reported.
 */
#include "platform/store/StoreCommits.h"

namespace engine {
namespace {

StoreCommits::Listener listener = nullptr;

}  // namespace

void StoreCommits::Listen(Listener newListener) {
    listener = newListener;
}

void StoreCommits::Committed() {
    if (listener != nullptr) {
        listener();
    }
}

}  // namespace engine
