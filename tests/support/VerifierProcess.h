#pragma once

#include <string>
#include <vector>

/// `blockhop-server verifier ARGS` (e.g. `--redis URL`) started as a real child process, with its standard
/// error collected in a file. The destructor stops it (SIGTERM, then SIGKILL after a few seconds).
class VerifierProcess {
public:
    /// Starts it; Ready() is false when it did not say it was verifying within ten seconds.
    VerifierProcess(const std::string& errorsPath, const std::vector<std::string>& args);
    ~VerifierProcess();
    VerifierProcess(const VerifierProcess&) = delete;
    VerifierProcess& operator=(const VerifierProcess&) = delete;

    bool Ready() const { return ready_; }
    /// Its name in the verifiers' consumer group (its threads' names start with it).
    const std::string& Name() const { return name_; }
    /// SIGKILL, and wait for it to be gone.
    void Kill();
    /// SIGTERM and wait (bounded): the exit status, or -1 when it had to be killed.
    int Stop();
    /// Everything it wrote to standard error so far.
    std::string Errors() const;

private:
    int pid_ = -1;
    bool ready_ = false;
    std::string name_;
    std::string errorsPath_;
};
