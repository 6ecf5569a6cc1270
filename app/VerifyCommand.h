#pragma once

#include <iosfwd>
#include <string>
#include <vector>

/// `blockhop verify CODE|FILE|-`: re-plays each replay headless (no window, audio or GL) and prints one
/// JSON line for each. Exit 0 when every one is valid, 1 otherwise, 2 for a wrong command line.
int RunVerifyCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                     std::ostream& err);
