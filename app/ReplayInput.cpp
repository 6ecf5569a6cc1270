#include "app/ReplayInput.h"

#include <sstream>

#include "platform/system/FileSystem.h"

namespace {

// A replay is a few hundred characters at most; a line is cut here (and then refused as too long),
// a file refused beyond the other limit, so no input makes the reader hold much.
constexpr std::size_t kMaxLine = 80 * 1024;
constexpr std::size_t kMaxFile = 64 * 1024 * 1024;

void SplitLines(std::istream& in, std::vector<std::string>& codes) {
    std::string line;
    char c;
    const auto flush = [&] {
        if (line.find_first_not_of(" \t\r") != std::string::npos) {
            codes.push_back(line);
        }
        line.clear();
    };
    while (in.get(c)) {
        if (c == '\n') {
            flush();
        } else if (line.size() < kMaxLine) {
            line.push_back(c);
        }
    }
    flush();
}

}  // namespace

bool ReadReplayArgument(const std::string& argument, std::istream& in, std::vector<std::string>& codes,
                        std::string& error) {
    if (argument == "-") {
        SplitLines(in, codes);
        return true;
    }
    if (engine::FileSystem::Exists(argument)) {
        std::string text;
        if (!engine::FileSystem::ReadRegularFile(argument, kMaxFile, text)) {
            error = "cannot read " + argument + ": " + engine::FileSystem::LastError();
            return false;
        }
        std::istringstream lines(text);
        SplitLines(lines, codes);
        return true;
    }
    codes.push_back(argument);
    return true;
}
