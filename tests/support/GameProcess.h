#pragma once

#include <cstdio>
#include <string>
#include <vector>

/// How the child process is started.
struct GameProcessSettings {
    /// Run as an unprivileged user when the tests run as root, so file permissions apply.
    bool dropPrivileges = false;
    /// A per-file size limit in bytes (0: none); writes past it fail as on a full disk.
    long fileSizeLimit = 0;
    /// Standard output goes nowhere (ReadLine then sees nothing), so the child never waits on the pipe.
    bool discardOutput = false;
};

/// The built game (or its prefs command) as a real child process: standard output through a pipe, read
/// line by line; standard error collected into a file.
class GameProcess {
public:
    explicit GameProcess(const std::vector<std::string>& args, const GameProcessSettings& settings = {});
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    /// The next line of standard output without its newline; false at its end.
    bool ReadLine(std::string& line);
    /// Sends `signal` to the process.
    void Signal(int signal) const;
    /// True once the process catches `signal` (its handler is installed); polls a bounded number of times.
    bool WaitUntilCatching(int signal) const;
    /// True once the process, having caught `signal`, catches it no more (a handler that resets itself
    /// has run); polls a bounded number of times.
    bool WaitUntilNoLongerCatching(int signal) const;
    /// Waits for the end, keeping what it still prints for RestOfOutput(): the exit status, or 128 + the
    /// signal that killed it.
    int Wait();
    /// Wait() for at most about `seconds`, polling; -1 (after killing it) when it had not ended by then.
    int WaitBounded(int seconds = 10);
    /// True once waited for, if a signal ended the process (rather than its own exit with 128 + it).
    bool EndedBySignal() const;
    /// Everything written to standard error (complete after Wait()).
    std::string Errors() const;
    /// The rest of standard output.
    std::string RestOfOutput();
    int Pid() const { return pid_; }

private:
    int pid_ = -1;
    std::FILE* out_ = nullptr;
    std::string errorsPath_;
    std::string drained_;
    bool waited_ = false;
    int status_ = 0;
};

/// A finished run of the game: exit status and both outputs.
struct GameRun {
    int code = 0;
    std::string out;
    std::string err;
};

/// Runs the game with `args` to its end.
GameRun RunGameProcess(const std::vector<std::string>& args, const GameProcessSettings& settings = {});
