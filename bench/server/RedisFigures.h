#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/server/BenchProcess.h"

/// A durable Redis on `cpu` holding a board of `players` players (each with a player hash, a member
/// of the day, week and all-time boards and a record entry), seeded with the server's pipelined
/// loader the first time and kept in `folder`; prints the seeding time and the memory per player.
/// nullptr when Redis or the seeding failed.
std::unique_ptr<BenchRedis> RedisBoard(const std::string& folder, int cpu, int64_t players);

/// The rank of a player on a board of 10,000,000: in the SQLite backend's in-memory ranks, and in a
/// Redis sorted set (filled by a Lua loader, ZREVRANK over one connection), with its memory.
void RankQueryAtTenMillion(const std::string& folder, int redisCpu);

/// Verified submissions a second with 1, 2, 4 and 8 verifying processes: the SQLite server's own
/// workers, and `blockhop-server verifier` processes on Redis behind a server that verifies nothing
/// itself; each step's ratio to the one before, and Redis's memory per stored run.
/// `cpus`: at least 15 (8 for the verifiers, 4 for the server, 1 for Redis, 2 for the load).
/// `what` names the runs in the table's head.
void VerifierScaling(const std::string& work, const std::vector<int>& cpus,
                     const std::vector<std::string>& replays, const std::string& what);
