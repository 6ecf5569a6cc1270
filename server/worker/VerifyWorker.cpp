#include "server/worker/VerifyWorker.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/progress/ScoreManager.h"
#include "game/replay/ReplayCode.h"
#include "game/replay/ReplayVerifier.h"
#include "platform/core/StaticState.h"

namespace server {

namespace {

std::vector<int>& ScoresSeen() {
    static std::vector<int> scores;
    return scores;
}

void OnScoreUpdated(int score) {
    ScoresSeen().push_back(score);
}

// Each re-simulation resets the game's static state, listeners included: this puts the worker's
// listener back after every reset (it registers after the event did, so it runs after its reset).
void ListenToScores() {
    Quillo::ScoreManager::ScoreUpdated.Add(&OnScoreUpdated);
    engine::StaticState::Register([] { Quillo::ScoreManager::ScoreUpdated.Add(&OnScoreUpdated); });
}

std::string Answer(const std::string& line) {
    ScoresSeen().clear();
    ReplayVerdict verdict = VerifyReplayCode(line);
    std::string json = ReplayVerdictJson(verdict);
    if (!verdict.valid) {
        return json;
    }
    std::string extra = ",\"code\":\"" + EncodeReplayCode(verdict.replay) + "\",\"scores\":[";
    for (size_t i = 0; i < ScoresSeen().size(); ++i) {
        extra += (i ? "," : "") + std::to_string(ScoresSeen()[i]);
    }
    extra += "]";
    json.insert(json.size() - 1, extra);
    return json;
}

}  // namespace

int RunVerifyWorker(int maxLineBytes) {
    // The protocol keeps standard output to itself; the game's messages go to standard error.
    int protocol = dup(1);
    dup2(2, 1);
    FILE* out = fdopen(protocol, "w");
    if (!out) {
        return 1;
    }
    ListenToScores();
    std::string line;
    bool tooLong = false;
    int c = 0;
    while ((c = std::getchar()) != EOF) {
        if (c != '\n') {
            if (int(line.size()) < maxLineBytes) {
                line += char(c);
            } else {
                tooLong = true;
            }
            continue;
        }
        std::string answer =
            tooLong ? std::string("{\"valid\":false,\"reason\":\"replay too large\"}") : Answer(line);
        std::fputs(answer.c_str(), out);
        std::fputc('\n', out);
        std::fflush(out);
        line.clear();
        tooLong = false;
    }
    return 0;
}

}  // namespace server
