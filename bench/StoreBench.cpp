#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/store/SettingsStore.h"

namespace {

// One committed write to a real store file, as the game makes on a landing or a coin. The game writes a
// few times a second, so the store's own thread copies the log back between writes; here the log is
// checkpointed outside the timed write every 16 writes to match (BM_StoreCheckpoint shows that cost).
void BM_StoreDurableWrite(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("blockhop_bench_store_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    {
        auto store = engine::SettingsStore::Open((folder / "settings.db").string());
        int value = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            store->SetInt("HIGHSCORE", ++value);
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            if (value % 16 == 0) {
                store->Save();
            }
        }
        state.counters["log_bytes"] =
            static_cast<double>(std::filesystem::file_size(folder / "settings.db-wal"));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StoreDurableWrite)->Unit(benchmark::kMicrosecond)->UseManualTime();

// Copying 16 writes' log back into the file and flushing both to disk: the work of the store's thread.
void BM_StoreCheckpoint(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("blockhop_bench_checkpoint_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    {
        auto store = engine::SettingsStore::Open((folder / "settings.db").string());
        int value = 0;
        for (auto _ : state) {
            state.PauseTiming();
            for (int i = 0; i < 15; ++i) {
                store->SetInt("HIGHSCORE", ++value);
            }
            state.ResumeTiming();
            store->Save();
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StoreCheckpoint)->Unit(benchmark::kMillisecond);

}  // namespace
