/*
 * Maps the scores a run passed through to achievement names, one for every tenth point from 10 to
 * 100.
 */
#include "server/api/ScoreAchievements.h"

#include <algorithm>

namespace server {

namespace {
constexpr int kFirstScore = 10;
constexpr int kLastScore = 100;
constexpr int kStep = 10;
}  // namespace

const std::vector<std::string>& AchievementNames() {
    // Built once, on the first call; later calls share the same list.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (int score = kFirstScore; score <= kLastScore; score += kStep) {
            list.push_back("achievement_score_" + std::to_string(score));
        }
        return list;
    }();
    return names;
}

std::vector<std::string> AchievementsPassed(const std::vector<int>& scoresInOrder) {
    std::vector<std::string> passed;
    for (int score : scoresInOrder) {
        // These checks also keep the index below in range: 30 gives (30 - 10) / 10 = 2,
        // "achievement_score_30".
        if (score < kFirstScore || score > kLastScore || score % kStep != 0) {
            continue;
        }
        const std::string& name = AchievementNames()[size_t((score - kFirstScore) / kStep)];
        // A score that appears twice earns its name once, in order of first appearance.
        if (std::find(passed.begin(), passed.end(), name) == passed.end()) {
            passed.push_back(name);
        }
    }
    return passed;
}

}  // namespace server
