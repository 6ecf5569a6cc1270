#pragma once

#include <functional>

namespace engine {

/// Runs `task(index, worker)` for every index in [0, count) on `workers` threads (the calling
/// one among them), handing out indices in order as threads become free. `worker` is in
/// [0, workers), so per-worker state can be kept in an array. Returns when all are done. Without
/// threads (`HasThreads()`) every index runs in order on the calling thread as worker 0.
void ParallelFor(int count, int workers, const std::function<void(int index, int worker)>& task);

/// Worker threads for `requested` (0 or less: one per CPU the process may use, `UsableCores`); 1
/// without threads.
int WorkerCount(int requested);

}  // namespace engine
