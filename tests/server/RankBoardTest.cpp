#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "server/store/RankBoard.h"

using namespace server;

// A player's own neighbourhood stays its own while other records pass it: its rank and the page
// around it are read at one moment, so even a radius of 0 never answers with someone else.
TEST(RankBoard, AroundKeepsThePlayerInItsPageWhileOthersPassIt) {
    RankBoard ranks;
    const PlayerId me = 1;
    ranks.Put({me, 100, 0, 1});
    const PlayerId others = 48;
    for (PlayerId p = 2; p < 2 + others; ++p) {
        ranks.Put({p, 50, int64_t(p), p});
    }
    std::atomic<bool> done{false};
    std::thread passer([&] {
        int64_t sequence = 100;
        for (int i = 0; !done && i < 20'000'000; ++i) {
            PlayerId p = 2 + PlayerId(i) % others;
            // Each pass over the others moves them all above me, the next one all below.
            ranks.Put({p, (i / int(others)) % 2 == 0 ? 150 : 50, sequence++, p});
        }
    });
    int reads = 0, wrong = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    for (; reads < 500'000 && std::chrono::steady_clock::now() < until; ++reads) {
        int64_t firstRank = 0, total = 0;
        std::vector<RankBoard::Record> page = ranks.Around(me, 0, firstRank, total);
        if (page.size() != 1 || page[0].player != me || total != 1 + int64_t(others)) {
            ++wrong;
        }
    }
    done = true;
    passer.join();
    EXPECT_GT(reads, 0);
    EXPECT_EQ(wrong, 0) << "of " << reads << " reads";

    int64_t firstRank = -1, total = 0;
    EXPECT_TRUE(ranks.Around(9999, 3, firstRank, total).empty());
    EXPECT_EQ(total, 1 + int64_t(others));
}
