#pragma once

namespace engine {

/// True where the build can start threads (the desktop); false in a browser build without
/// pthreads, where background work runs on the main thread instead (in slices over frames where
/// it is long).
bool HasThreads();

/// The CPUs this process may run on (its affinity mask: `taskset`, a container's cpuset), at least 1;
/// fewer than the machine's cores when it is pinned. Threads beyond it only take turns.
int UsableCores();

/// Makes HasThreads() false (`noThreads` true) or back to what the build has, so tests run the
/// main-thread paths on the desktop; `StaticState::ResetAll` undoes it. It cannot give threads
/// to a build without them. Main thread only, with no background work running.
void ForceNoThreads(bool noThreads);

}  // namespace engine
