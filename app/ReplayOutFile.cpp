/*
 * Appends the code of each kept run to one open file, through a handler that is subscribed from
 * Open to Close; a failed write sets a flag that Close turns into its result.
 */
#include "app/ReplayOutFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "game/runs/RunKeeper.h"

namespace {

std::FILE* file = nullptr;
bool failed = false;

void WriteLine(const KeptRun& run) {
    if (file == nullptr) {
        return;
    }
    if (std::fprintf(file, "%s\n", run.code.c_str()) < 0 || std::fflush(file) != 0) {
        if (!failed) {
            std::fprintf(stderr, "blockhop: could not write the replay: %s\n", std::strerror(errno));
        }
        failed = true;
    }
}

}  // namespace

bool ReplayOutFile::Open(const std::string& path, std::string& error) {
    // Ends any earlier file and its subscription first, so WriteLine is not added twice.
    Close();
    file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        error = "cannot write the replays to " + path + ": " + std::strerror(errno);
        return false;
    }
    failed = false;
    RunKeeper::RunKept.Add(&WriteLine);
    return true;
}

bool ReplayOutFile::Close() {
    if (file == nullptr) {
        return true;
    }
    RunKeeper::RunKept.Remove(&WriteLine);
    // fclose stands first in the condition so that the file is closed even after a failed write.
    const bool ok = std::fclose(file) == 0 && !failed;
    file = nullptr;
    return ok;
}
