#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;

namespace engine {

/// The finished runs not yet delivered to the services server, oldest first, in a SQLite file of the
/// data folder: a run added is on disk before Add returns, so a killed game sends it at its next start.
/// Safe from any thread.
class RunOutbox {
public:
    struct Item {
        std::int64_t id = 0;
        std::string code;
    };

    /// Opens (or makes) the outbox at `path`; null with the reason when it cannot.
    static std::unique_ptr<RunOutbox> Open(const std::string& path, std::string& reason);
    ~RunOutbox();

    /// Queues a run's replay code; false when the disk refused it.
    bool Add(const std::string& code);
    std::optional<Item> Oldest();
    void Remove(std::int64_t id);
    std::int64_t Count();

private:
    RunOutbox() = default;

    sqlite3* db_ = nullptr;
};

}  // namespace engine
