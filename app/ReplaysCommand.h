#pragma once

#include <iosfwd>

struct Options;

/// `blockhop replays list | export best|last|ID`: prints the kept runs, or one run's replay code (one
/// line, the form `blockhop verify` and `--replay` read). Returns the exit code.
int RunReplaysCommand(const Options& options, std::ostream& out, std::ostream& err);
