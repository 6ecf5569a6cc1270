/*
 * Prints a label with monotonic time and the calling thread's CPU time, in seconds.
 */
#pragma once
#include <cstdio>
#include <ctime>
inline void Stamp(const char* what) {
    timespec t; clock_gettime(CLOCK_MONOTONIC, &t);
    timespec c; clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c);
    std::fprintf(stderr, "STAMP %s %.6f %.6f\n", what, t.tv_sec + t.tv_nsec * 1e-9, c.tv_sec + c.tv_nsec*1e-9);
}
