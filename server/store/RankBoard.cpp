/*
 * Keeps one record per player in a tree sorted best first, plus a map from player to tree key. Put
 * changes both under the exclusive lock, and the readers rely on them agreeing while they hold the
 * shared one.
 */
#include "server/store/RankBoard.h"

#include <algorithm>
#include <mutex>

namespace server {

void RankBoard::Put(const Record& record) {
    std::unique_lock lock(mutex_);
    auto held = byPlayer_.find(record.player);
    if (held != byPlayer_.end()) {
        // Without this the player would keep the old rank beside the new one.
        tree_.erase(held->second);
    }
    // Higher scores sort first, then lower sequences: (50, 7), (50, 9), (40, 1). The pair must be
    // unique, since the tree holds one record per key.
    Key key{record.score, record.sequence};
    tree_.insert({key, record});
    byPlayer_[record.player] = key;
}

std::optional<std::pair<int64_t, RankBoard::Record>> RankBoard::Find(PlayerId player) const {
    std::shared_lock lock(mutex_);
    auto held = byPlayer_.find(player);
    if (held == byPlayer_.end()) {
        return std::nullopt;
    }
    auto it = tree_.find(held->second);
    // order_of_key counts the keys ahead of this one, so three better records make rank 4.
    return std::make_pair(int64_t(tree_.order_of_key(held->second)) + 1, it->second);
}

// The caller must already hold mutex_; locking here again would be undefined for a shared_mutex.
std::vector<RankBoard::Record> RankBoard::PageLocked(int64_t offset, int64_t limit) const {
    std::vector<Record> records;
    int64_t total = int64_t(tree_.size());
    if (offset < 0 || offset >= total || limit <= 0) {
        return records;
    }
    records.reserve(size_t(std::min(limit, total - offset)));
    for (auto it = tree_.find_by_order(size_t(offset)); it != tree_.end() && int64_t(records.size()) < limit;
         ++it) {
        records.push_back(it->second);
    }
    return records;
}

std::vector<RankBoard::Record> RankBoard::Page(int64_t offset, int64_t limit, int64_t& total) const {
    std::shared_lock lock(mutex_);
    total = int64_t(tree_.size());
    return PageLocked(offset, limit);
}

std::vector<RankBoard::Record> RankBoard::Around(PlayerId player, int64_t radius, int64_t& firstRank,
                                                 int64_t& total) const {
    std::shared_lock lock(mutex_);
    total = int64_t(tree_.size());
    auto held = byPlayer_.find(player);
    if (held == byPlayer_.end()) {
        firstRank = 0;
        return {};
    }
    int64_t rank = int64_t(tree_.order_of_key(held->second)) + 1;
    firstRank = std::max<int64_t>(1, rank - radius);
    // Rank 5 with radius 2 starts at rank 3 and asks for 5 records, ranks 3 to 7. Rank 2 with
    // radius 5 starts at 1 and asks for 7.
    return PageLocked(firstRank - 1, rank + radius - firstRank + 1);
}

int64_t RankBoard::RankOf(PlayerId player) const {
    std::shared_lock lock(mutex_);
    auto held = byPlayer_.find(player);
    return held == byPlayer_.end() ? 0 : int64_t(tree_.order_of_key(held->second)) + 1;
}

int64_t RankBoard::Size() const {
    std::shared_lock lock(mutex_);
    return int64_t(tree_.size());
}

}  // namespace server
