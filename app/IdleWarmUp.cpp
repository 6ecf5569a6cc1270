#include "app/IdleWarmUp.h"

#include <algorithm>
#include <utility>

#include "platform/render/Renderer.h"

IdleWarmUp::IdleWarmUp(engine::Renderer& renderer, std::function<Clock::time_point()> now)
    : renderer_(renderer), now_(std::move(now)) {}

void IdleWarmUp::RunUntil(Clock::time_point deadline, glm::ivec2 size) {
    const int before = pieces_;
    while (renderer_.WarmUpsLeft() > 0) {
        const Clock::duration guess = std::max(longest_, kFirstGuess);
        // A piece's first draw would wait for the last frame's drawing: that wait comes first, and only
        // as long as still leaves room for the piece.
        const Clock::duration room = deadline - now_() - 2 * guess;
        if (room < Clock::duration::zero() || !renderer_.WaitForDrawing(room) ||
            deadline - now_() < 2 * guess || !RunPiece(size)) {
            break;
        }
    }
    if (pieces_ > before || renderer_.WarmUpsLeft() == 0) {
        starvedWaits_ = 0;
    } else if (++starvedWaits_ >= kStarvedWaits) {
        starvedWaits_ = 0;
        RunPiece(size);
    }
}

bool IdleWarmUp::RunPiece(glm::ivec2 size) {
    const Clock::time_point start = now_();
    if (!renderer_.WarmUpNext(size)) {
        return false;
    }
    ++pieces_;
    longest_ = std::max(longest_, now_() - start);
    return true;
}
