#pragma once

namespace engine {

/// While an instance lives, SIGINT and SIGTERM ask the program to finish instead of ending it at once:
/// the main loop sees Received() and shuts down cleanly. A second signal ends the process the default
/// way. SDL leaves these signals alone (its loader says so: `SdlLibrary.cpp`), so this holds in every mode.
class QuitSignals {
public:
    QuitSignals();
    /// Puts the earlier handlers back.
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    /// The signal that asked to quit, or 0.
    static int Received();
    /// The conventional exit status for it: 128 + the signal number (130 for SIGINT, 143 for SIGTERM).
    static int ExitStatus();
};

}  // namespace engine
