#pragma once

/// Threads this process has started so far (every pthread_create, std::thread and std::async
/// included), so a test can tell that work ran without a thread of its own.
int ThreadStartsSoFar();
