#pragma once

/// Threads the main thread's own code has started so far: every pthread_create called on the
/// main thread from the program or the C++ library (std::thread, std::async), not those of
/// drivers and other libraries, so a test can tell that work ran without a thread of its own.
int ThreadStartsSoFar();
