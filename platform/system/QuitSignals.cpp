#include "platform/system/QuitSignals.h"

#include <csignal>

namespace engine {
namespace {

// The handler can interrupt the program anywhere, so it does nothing but store to this type, which
// the language permits there.
volatile std::sig_atomic_t received = 0;
struct sigaction previousInterrupt {};
struct sigaction previousTerminate {};

void OnQuitSignal(int signal) {
    received = signal;
}

}  // namespace

QuitSignals::QuitSignals() {
    received = 0;
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND: a second signal, while the first is being honoured, ends the process as usual.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, &previousInterrupt);
    sigaction(SIGTERM, &action, &previousTerminate);
}

QuitSignals::~QuitSignals() {
    sigaction(SIGINT, &previousInterrupt, nullptr);
    sigaction(SIGTERM, &previousTerminate, nullptr);
}

int QuitSignals::Received() {
    return received;
}

int QuitSignals::ExitStatus() {
    return received != 0 ? 128 + received : 0;
}

}  // namespace engine
