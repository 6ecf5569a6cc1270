/*
 * Runs the game binary as a child process, gathers its standard output through a pipe and turns
 * the timing lines it printed into numbers in a GameProcess. Parsing waits until the child is
 * gone, because the start-up and exit figures combine clock readings taken here with ones the
 * child printed. Figures whose line is absent keep the defaults from the struct.
 */
#include "bench/GameProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The figures of the frame-stats lines (see README), in seconds.
void ReadFrameStats(GameProcess& run, double started, double ended) {
    // The summary line acts as the gate: without it no other line is looked for.
    const std::size_t at = run.output.find("frame-stats: ");
    if (at == std::string::npos) {
        return;
    }
    unsigned long long frames = 0;
    char worst[64] = {0};
    double part = 0.0;
    // The skipped %*u does not count, so a full match is 6. The width 63 leaves room for the
    // terminator in worst[64].
    if (std::sscanf(
            run.output.c_str() + at,
            "frame-stats: %llu frames, median %lf ms, p99 %lf ms, max %lf ms (frame %*u, %63s %lf ms)",
            &frames, &run.median, &run.p99, &run.max, worst, &part) == 6) {
        run.median *= 1e-3;
        run.p99 *= 1e-3;
        run.max *= 1e-3;
        run.worst = worst;
    }
    const std::size_t slow = run.output.find(" frames over ", at);
    if (slow != std::string::npos) {
        // Steps back from the phrase to the start of its own line; 13 is the length of
        // "frame-stats: ", so the number parsed is the count before " frames over ".
        const std::size_t line = run.output.rfind("frame-stats: ", slow);
        const std::size_t end = run.output.find('\n', slow);
        run.slowFrames = std::strtoll(run.output.c_str() + line + 13, nullptr, 10);
        const std::size_t list = run.output.find(": ", slow);
        // A ": " beyond the line's end belongs to later output, so it is not taken as the list.
        if (list != std::string::npos && list < end) {
            run.slowest = run.output.substr(list + 2, end - list - 2);
        }
    }
    const std::size_t wall = run.output.find("frame-stats: wall time per frame: ");
    if (wall != std::string::npos &&
        std::sscanf(run.output.c_str() + wall,
                    "frame-stats: wall time per frame: median %lf ms, p99 %lf ms, max %lf ms; %lld frames",
                    &run.wallMedian, &run.wallP99, &run.wallMax, &run.wallSlowFrames) == 4) {
        run.wallMedian *= 1e-3;
        run.wallP99 *= 1e-3;
        run.wallMax *= 1e-3;
    }
    const std::size_t present = run.output.find("frame-stats: present to present: ");
    if (present != std::string::npos &&
        std::sscanf(run.output.c_str() + present,
                    "frame-stats: present to present: median %lf ms, p99 %lf ms, max %lf ms; %lld of",
                    &run.presentMedian, &run.presentP99, &run.presentMax, &run.missedRefreshes) == 4) {
        run.presentMedian *= 1e-3;
        run.presentP99 *= 1e-3;
        run.presentMax *= 1e-3;
    }
    const std::size_t warmUp = run.output.find("frame-stats: warm-up between frames: ");
    // A missing warm-up line passes its npos on, so the single test below covers both searches.
    const std::size_t cold = warmUp == std::string::npos ? warmUp : run.output.find("; ", warmUp);
    if (cold != std::string::npos) {
        run.coldPasses = static_cast<int>(std::strtol(run.output.c_str() + cold + 2, nullptr, 10));
    }
    const std::string partsLine = "frame-stats: CPU per frame by part: ";
    const std::size_t parts = run.output.find(partsLine);
    if (parts != std::string::npos) {
        const std::size_t from = parts + partsLine.size();
        run.parts = run.output.substr(from, run.output.find('\n', from) - from);
    }
    const std::size_t clock = run.output.find("frame-stats: first frame done at ");
    double first = 0.0;
    double last = 0.0;
    if (clock != std::string::npos &&
        std::sscanf(run.output.c_str() + clock, "frame-stats: first frame done at %lf s, last at %lf s",
                    &first, &last) == 2) {
        // Both differences need the child to print times of the same steady clock: started 100.0
        // and a first frame at 100.4 give 0.4 s.
        run.toFirstFrame = first - started;
        run.exitSeconds = ended - last;
    }
}

}  // namespace

GameProcess RunGameProcess(const std::vector<std::string>& args) {
    GameProcess run;
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        environment.emplace_back(*e);
    }
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as no display, while a driver the caller already chose is left
    // alone.
    if ((display == nullptr || *display == '\0') && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        environment.emplace_back("SDL_VIDEODRIVER=offscreen");
    }
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
        environment.emplace_back("XDG_RUNTIME_DIR=/tmp");
    }
    std::vector<char*> envp;
    // These pointers refer into the strings, so the vector must not change once they are
    // collected.
    for (std::string& e : environment) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> argvStore = {BLOCKHOP_GAME_BINARY};
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argvStore) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const double started = SteadySeconds();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go before reading starts, or read would never report
    // end of file.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return run;
    }
    char buffer[4096];
    // Drain the pipe before waiting: a child blocked on a full pipe would never exit.
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof(buffer))) > 0;) {
        run.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const double ended = SteadySeconds();
    // Death by a signal also counts as failure, yet the output is still parsed.
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.wallSeconds = ended - started;
    ReadFrameStats(run, started, ended);
    return run;
}
