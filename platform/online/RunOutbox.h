#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;

namespace engine {

/// The finished runs not yet delivered to the services server, oldest first, in a SQLite file of the
/// data folder: a run added is on disk before Add returns, so a killed game sends it at its next start.
/// Each run is sent once: a run already waiting, or among the last `kDeliveredKept` delivered, is not
/// queued again (the device's best is asked to be sent again and again). Safe from any thread.
class RunOutbox {
public:
    struct Item {
        std::int64_t id = 0;
        std::string code;
    };

    /// Opens (or makes) the outbox at `path`; null with the reason when it cannot.
    static std::unique_ptr<RunOutbox> Open(const std::string& path, std::string& reason);
    ~RunOutbox();

    /// How many delivered runs are remembered.
    static constexpr int kDeliveredKept = 1000;

    /// Queues a run's replay code unless it waits or was delivered already; false when the disk refused it.
    bool Add(const std::string& code);
    std::optional<Item> Oldest();
    /// The run `id` had its definitive answer: it leaves the queue and is remembered as delivered.
    void Delivered(std::int64_t id);
    std::int64_t Count();
    /// Forgets what was delivered (the server no longer knows this device: its runs go again).
    void ForgetDelivered();

private:
    RunOutbox() = default;

    sqlite3* db_ = nullptr;
};

}  // namespace engine
