#pragma once

namespace engine {

/// Ends the process with `code` at once, like `std::_Exit` (flush what must reach its reader first).
/// On Linux a small child that shares the address space and holds no files outlives the process by a
/// moment and frees the memory after it is gone, so whoever waits for the game is not kept waiting
/// while the system unmaps a GL driver's worth of it; without that child it is a plain `_Exit`.
[[noreturn]] void EndProcess(int code);

}  // namespace engine
