#pragma once

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

#include "server/store/StorageTypes.h"

namespace server {

/// The ranks of one board over one period in memory: an order-statistic tree of every player's
/// record, so a rank, a page from any offset and the entries around a player all cost O(log n).
/// Thread-safe (many readers, one writer at a time).
class RankBoard {
public:
    struct Record {
        PlayerId player = 0;
        int score = 0;
        int64_t sequence = 0;  ///< the run's arrival order: the earlier run wins a tie
        RunId run = 0;
    };

    /// Makes `record` the player's, replacing the one held; the caller decides it is better.
    void Put(const Record& record);
    /// The player's record with its rank (1 = best).
    std::optional<std::pair<int64_t, Record>> Find(PlayerId player) const;
    /// Up to `limit` records from rank `offset + 1` on, with the number of players on the board.
    std::vector<Record> Page(int64_t offset, int64_t limit, int64_t& total) const;
    /// The records from `radius` ranks above the player's to `radius` below, read at one moment so a
    /// record arriving meanwhile cannot shift the player out of its own page; `firstRank` is the first
    /// one's rank. Empty when the player is not on the board.
    std::vector<Record> Around(PlayerId player, int64_t radius, int64_t& firstRank, int64_t& total) const;
    /// The rank (1 = best) of a player with this record, or 0 when the player is not on the board.
    int64_t RankOf(PlayerId player) const;
    int64_t Size() const;

private:
    std::vector<Record> PageLocked(int64_t offset, int64_t limit) const;

    struct Key {
        int score;
        int64_t sequence;
        bool operator<(const Key& other) const {
            return score != other.score ? score > other.score : sequence < other.sequence;
        }
    };
    using Tree = __gnu_pbds::tree<Key, Record, std::less<Key>, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;

    mutable std::shared_mutex mutex_;
    Tree tree_;
    std::unordered_map<PlayerId, Key> byPlayer_;
};

}  // namespace server
