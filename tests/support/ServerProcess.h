#pragma once

#include <string>
#include <vector>

/// blockhop-server started as a real child process on a free loopback port (it picks one and prints
/// it), with its standard error collected in a file. The destructor stops it (SIGTERM, then SIGKILL
/// after a few seconds), so no test leaves one behind.
class ServerProcess {
public:
    /// Starts the server with `--data-dir dataDir --listen 127.0.0.1:0` and `extraArgs`; Port() is 0
    /// when it did not come up within ten seconds (Errors() then says why).
    /// `openFilesLimit` > 0 caps the descriptors it may hold.
    ServerProcess(const std::string& dataDir, const std::vector<std::string>& extraArgs = {},
                  long openFilesLimit = 0);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int Port() const { return port_; }
    int Pid() const { return pid_; }
    /// SIGKILL, and wait for it to be gone.
    void Kill();
    /// SIGTERM and wait (bounded): the exit status, or -1 when it had to be killed.
    int Stop();
    /// The processor time it has used so far, in seconds.
    double CpuSeconds() const;
    /// Everything it wrote to standard error so far.
    std::string Errors() const;

private:
    int pid_ = -1;
    int port_ = 0;
    std::string errorsPath_;
};

/// The blockhop-server executable of this build.
std::string ServerExecutable();
