#pragma once

#include <istream>
#include <string>
#include <vector>

/// The replays an argument names: "-" reads them from `in`, a path to a regular file reads that file,
/// anything else is taken as a code or a link itself. One replay per non-empty line. False, with
/// `error`, when a file cannot be read; a line too long to be a replay is kept as is, cut, to be refused.
bool ReadReplayArgument(const std::string& argument, std::istream& in, std::vector<std::string>& codes,
                        std::string& error);
