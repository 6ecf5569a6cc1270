#pragma once

namespace engine {

/// Priority of background work, as the game names it.
enum class ThreadPriority { Lowest = 0, BelowNormal = 1, Normal = 2, AboveNormal = 3, Highest = 4 };

/// Sets the calling thread's priority; threads it starts afterwards inherit it. On Linux:
/// Lowest runs under SCHED_IDLE (only when a core is otherwise idle), BelowNormal at nice 10,
/// Normal at nice 0, AboveNormal at nice -5, Highest at nice -10. Raising above the process's
/// own priority needs CAP_SYS_NICE; without it the thread keeps the priority it had and false is
/// returned (the work still runs). Without threads (`HasThreads()`) the caller is the main thread:
/// nothing changes and false is returned.
bool SetCurrentThreadPriority(ThreadPriority priority);

}  // namespace engine
