#pragma once

#include <cstdio>
#include <cstdlib>

/// A programmer error at an engine boundary: prints the message with its place and aborts, in
/// every build type (a null dereference a few calls later would say far less).
#define ENGINE_ASSERT(condition, message)                                                              \
    do {                                                                                               \
        if (!(condition)) {                                                                            \
            std::fprintf(stderr, "engine: %s (%s, %s:%d)\n", message, #condition, __FILE__, __LINE__); \
            std::abort();                                                                              \
        }                                                                                              \
    } while (false)
