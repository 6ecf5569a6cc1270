#pragma once

#include <string>

/// `--replay-out FILE`: the replay code of each run the player plays in this launch, one a line, each
/// line written out as its run ends (so a launch cut short keeps the runs it finished).
class ReplayOutFile {
public:
    /// Starts the file afresh; false with `error` when it cannot be written.
    static bool Open(const std::string& path, std::string& error);
    /// Stops writing and closes the file; true when every line was written.
    static bool Close();
};
