#pragma once

#include <filesystem>

namespace engine::testing {

/// Threads of this process now (Linux: the entries of /proc/self/task).
inline int ThreadsOfThisProcess() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++count;
    }
    return count;
}

}  // namespace engine::testing
