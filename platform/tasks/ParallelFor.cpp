/*
 * Spreads indices over threads through one shared atomic counter, so a slow item holds up one
 * worker while the others go on.
 */
#include "platform/tasks/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#endif

#include "platform/system/Threads.h"

namespace engine {

void ParallelFor(int count, int workers, const std::function<void(int, int)>& task) {
    // Never more workers than items: count 3 with 8 workers gives 3, and count 0 gives 1, which
    // keeps `workers - 1` below from going negative.
    workers = HasThreads() ? std::clamp(workers, 1, std::max(count, 1)) : 1;
    std::atomic<int> next{0};
    const auto run = [&](int worker) {
#ifdef _OPENMP
        // libimagequant's own OpenMP threads would spin beside ours.
        omp_set_num_threads(1);
#endif
        for (int i = next++; i < count; i = next++) {
            task(i, worker);
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(workers - 1));
    for (int w = 1; w < workers; ++w) {
        threads.emplace_back(run, w);
    }
    run(0);
    // The threads use `next` and `task` by reference, so they must finish before this frame ends.
    for (std::thread& thread : threads) {
        thread.join();
    }
}

int WorkerCount(int requested) {
    if (!HasThreads()) {
        return 1;
    }
    if (requested > 0) {
        return requested;
    }
    return UsableCores();
}

}  // namespace engine
