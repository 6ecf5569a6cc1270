#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

/// One replay of the checked-in corpus (corpus.txt beside this file) and the hash it must end in.
struct CorpusEntry {
    std::string hash;
    std::string code;
};

inline std::vector<CorpusEntry> ReadCorpus() {
    std::ifstream in(std::string(BLOCKHOP_TEST_ASSETS) + "/../tests/game/replay/corpus.txt");
    std::vector<CorpusEntry> entries;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        CorpusEntry entry;
        fields >> entry.hash >> entry.code;
        entries.push_back(entry);
    }
    return entries;
}
