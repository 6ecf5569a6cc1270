#pragma once

#include <iosfwd>

struct Options;

/// `blockhop prefs ...`: prints or edits the stored entries. Returns the exit code.
int RunPrefsCommand(const Options& options, std::ostream& out, std::ostream& err);
