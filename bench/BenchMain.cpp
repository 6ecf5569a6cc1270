// `make bench`: runs every benchmark quietly, starts the game's own program for the figures only a whole
// process shows (start, exit, a played session), and prints one table with each figure's goal beside it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/GameProcess.h"
#include "bench/HeldStore.h"
#include "bench/ReplayBench.h"
#include "platform/core/FrameTimings.h"

namespace {

// Measured on this machine before the start-up, allocation and pose work, with this same benchmark.
constexpr double kFiftySliderFrameBefore = 43.8e-6;
// The restart as the issue measured it in the game.
constexpr double kRestartBefore = 0.2e-3;

// What a benchmark measured: seconds per iteration and its counters.
struct Result {
    double seconds = 0.0;
    std::map<std::string, double> counters;
};

// Keeps the results in memory instead of printing them, so main can look figures up by benchmark
// name and set them in its own table.
class Collector : public benchmark::BenchmarkReporter {
public:
    // Returning true lets the run go ahead; the library stops when a reporter returns false.
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // A failed benchmark leaves no entry, and its lookup in main then yields -1, shown as
            // "n/a".
            if (run.error_occurred) {
                continue;
            }
            // Repeated benchmarks report only aggregates, named like "..._median".
            Result& result = results[run.benchmark_name()];
            // The adjusted time is in the run's own unit and the multiplier is that unit's count
            // per second: 43800 ns / 1e9 is 43.8e-6 s.
            result.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto& [name, counter] : run.counters) {
                result.counters[name] = counter.value;
            }
        }
    }
    std::map<std::string, Result> results;
};

// Takes a copy because sorting reorders it. An empty list gives -1, the mark for "not measured".
// For an even count the upper of the two middle values is taken, not their mean: 1, 2, 3, 4 gives
// 3.
double Median(std::vector<double> values) {
    if (values.empty()) {
        return -1.0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// `runs` starts of the game with `args`.
std::vector<GameProcess> Runs(int runs, const std::vector<std::string>& args) {
    std::vector<GameProcess> all;
    for (int i = 0; i < runs; ++i) {
        // One start after another. A failed run stays in the list with `ok` unset, and Figures
        // leaves it out later.
        all.push_back(RunGameProcess(args));
    }
    return all;
}

// One figure of every run that succeeded.
std::vector<double> Figures(const std::vector<GameProcess>& runs,
                            const std::function<double(const GameProcess&)>& figure) {
    // If no run succeeded the list stays empty, Median turns that into -1 and the row reads "n/a".
    std::vector<double> values;
    for (const GameProcess& run : runs) {
        if (run.ok) {
            values.push_back(figure(run));
        }
    }
    return values;
}

// The machine is shared: wall-clock figures rise with its load, so the table says what it was.
std::string LoadAverage() {
    // Stays -1 when the file cannot be opened or read, and is then printed as "-1.0".
    double oneMinute = -1.0;
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &oneMinute) != 1) {
            oneMinute = -1.0;
        }
        std::fclose(file);
    }
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", oneMinute);
    return text;
}

struct Row {
    std::string figure;
    std::string measured;
    std::string goal;
    bool met = true;
    /// A figure shown for the ones around it, held to no goal.
    bool info = false;
};

std::string Ms(double seconds) {
    char text[32];
    // Below a millisecond a third decimal keeps small figures readable: 0.0002 s gives "0.200 ms",
    // 0.06 s gives "60.00 ms".
    std::snprintf(text, sizeof(text), seconds < 1e-3 ? "%.3f ms" : "%.2f ms", seconds * 1e3);
    return text;
}

std::string Us(double seconds) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f µs", seconds * 1e6);
    return text;
}

// A negative figure was not measured (a benchmark that did not run, a process that failed).
Row AtMost(std::string figure, double seconds, double goal, std::string goalText = "");

// Repeated wall-clock figures: the median, which is held to the goal, and the best of them.
Row MedianAtMost(std::string figure, const std::vector<double>& values, double goal) {
    Row row = AtMost(std::move(figure), Median(values), goal);
    // An empty list has no smallest element to dereference; AtMost has already written "n/a" for
    // it.
    if (!values.empty()) {
        char text[64];
        // The best is in milliseconds without a unit: a smallest value of 0.055 s among 15 adds "
        // (best 55.0 of 15)".
        std::snprintf(text, sizeof(text), " (best %.1f of %zu)",
                      *std::min_element(values.begin(), values.end()) * 1e3, values.size());
        row.measured += text;
    }
    return row;
}

// Builds a row whose limit is inclusive: 0.0035 s against 0.004 gives "3.50 ms", "≤ 4.00 ms" and
// met. `goalText` replaces only the goal that is shown; the comparison still uses `goal`.
Row AtMost(std::string figure, double seconds, double goal, std::string goalText) {
    // The mark for "not measured" must be caught first, since -1 would pass the comparison below
    // as a very fast figure.
    if (seconds < 0.0) {
        return {std::move(figure), "n/a", "≤ " + (goalText.empty() ? Ms(goal) : goalText), false};
    }
    return {std::move(figure), seconds < 1e-3 ? Us(seconds) : Ms(seconds),
            "≤ " + (goalText.empty() ? (goal < 1e-3 ? Us(goal) : Ms(goal)) : goalText), seconds <= goal};
}

// UTF-8 aware padding, so the µs and ≤ signs do not skew the columns.
std::string Pad(const std::string& text, std::size_t width) {
    std::size_t shown = 0;
    for (unsigned char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and take no column of their own: "µs" is
        // three bytes but counts as two.
        shown += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    // The test keeps the unsigned subtraction from wrapping round; text wider than the column is
    // left whole.
    return text + std::string(width > shown ? width - shown : 0, ' ');
}

void Print(const std::vector<Row>& rows) {
    std::printf("%s%s%s%s\n", Pad("figure", 58).c_str(), Pad("measured", 32).c_str(), Pad("goal", 26).c_str(),
                "");
    std::printf("%s\n", std::string(122, '-').c_str());
    for (const Row& row : rows) {
        std::printf("%s%s%s%s\n", Pad(row.figure, 58).c_str(), Pad(row.measured, 32).c_str(),
                    Pad(row.goal, 26).c_str(),
                    row.info  ? ""
                    : row.met ? "met"
                              : "MISSED");
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collector collector;
    std::fprintf(stderr, "bench: running the benchmarks...\n");
    benchmark::RunSpecifiedBenchmarks(&collector);
    const auto& r = collector.results;
    const auto seconds = [&](const std::string& name) {
        auto it = r.find(name);
        return it == r.end() ? -1.0 : it->second.seconds;
    };
    const auto counter = [&](const std::string& name, const std::string& key) {
        auto it = r.find(name);
        return it == r.end() || it->second.counters.count(key) == 0 ? -1.0 : it->second.counters.at(key);
    };

    std::fprintf(stderr, "bench: starting the game...\n");
    const std::string loadBefore = LoadAverage();
    char folder[] = "/tmp/blockhop-bench-XXXXXX";
    const std::string data = mkdtemp(folder) != nullptr ? folder : "/tmp/blockhop-bench";
    RunGameProcess({"--headless", "--frames", "1", "--data-dir", data});  // a player's data folder exists
    const std::vector<GameProcess> headlessRuns =
        Runs(15, {"--headless", "--frames", "1", "--data-dir", data});
    const std::vector<GameProcess> headlessTimed =
        Runs(15, {"--headless", "--frames", "1", "--frame-stats", "--data-dir", data});
    const std::vector<GameProcess> windows = Runs(15, {"--frames", "1", "--frame-stats", "--data-dir", data});
    const auto wall = [](const GameProcess& p) { return p.wallSeconds; };
    const auto toFirstFrame = [](const GameProcess& p) { return p.toFirstFrame; };
    const auto exit = [](const GameProcess& p) { return p.exitSeconds; };
    // What dumping every frame adds to each frame of a headless run, PNG writing included.
    const std::string dumps = data + "/dumps";
    std::filesystem::create_directories(dumps);
    constexpr int kDumpedFrames = 60;
    const std::string frames = std::to_string(kDumpedFrames);
    const double plain =
        Median(Figures(Runs(3, {"--headless", "--frames", frames, "--data-dir", data}), wall));
    const double dumped = Median(Figures(
        Runs(3, {"--headless", "--frames", frames, "--screenshot-every", "1", dumps, "--data-dir", data}),
        wall));
    const double perDump = plain < 0.0 || dumped < 0.0 ? -1.0 : (dumped - plain) / kDumpedFrames;
    // A picture asked of a headless bot's runs costs the drawing of that picture, not of a clip per run.
    std::fprintf(stderr, "bench: twenty headless bot runs, with and without a screenshot...\n");
    const std::vector<std::string> botRuns = {"--headless", "--autoplay", "--runs",     "20",
                                              "--seed",     "3",          "--data-dir", data + "/bot"};
    std::vector<std::string> botRunsPictured = botRuns;
    botRunsPictured.insert(botRunsPictured.end(), {"--screenshot", data + "/bot.png"});
    const double unpictured = Median(Figures(Runs(2, botRuns), wall));
    const double pictured = Median(Figures(Runs(2, botRunsPictured), wall));
    std::fprintf(stderr, "bench: a played session in a window (three runs with restarts, about 20 s)...\n");
    GameProcess session = RunGameProcess(
        {"--autoplay", "--runs", "3", "--stop-at", "4", "--seed", "7", "--frame-stats", "--data-dir", data});
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    if (!session.ok || session.worst.empty()) {
        session.median = session.p99 = session.max = -1.0;
    }

    // Six runs on a store another program holds never wait on it in a frame: they play as long as on a
    // free store (first frame to last; the exit's one wait for the lock is not play).
    std::fprintf(stderr, "bench: six runs on a free store and on one another program holds...\n");
    const std::vector<std::string> sixRuns = {"--headless",    "--autoplay", "--runs", "6",
                                              "--stop-at",     "4",          "--seed", "7",
                                              "--frame-stats", "--data-dir", data};
    const auto play = [](const GameProcess& p) {
        return p.exitSeconds > 0.0 ? p.wallSeconds - p.toFirstFrame - p.exitSeconds : -1.0;
    };
    const double freePlay = Median(Figures(Runs(3, sixRuns), play));
    double heldPlay = -1.0;
    {
        const HeldStore other(data);
        // Its runs exit 1 (naming what they could not save), so every one counts here.
        std::vector<double> held;
        for (const GameProcess& run : other.Held() ? Runs(3, sixRuns) : std::vector<GameProcess>()) {
            held.push_back(play(run));
        }
        heldPlay = Median(held);
    }

    std::vector<Row> rows;
    rows.push_back(MedianAtMost("start to first frame, headless (the whole process)",
                                Figures(headlessRuns, wall), 0.060));
    rows.push_back(MedianAtMost("start to first frame, window (exec to the frame drawn)",
                                Figures(windows, toFirstFrame), 0.120));
    rows.push_back(MedianAtMost("exit, window (last frame to process gone)", Figures(windows, exit), 0.005));
    rows.push_back(MedianAtMost("exit, headless", Figures(headlessTimed, exit), 0.005));
    // What the player waits for: each frame's wall time (its CPU time and every wait in it, for the GPU,
    // a read-back, the present) and the time from one present to the next.
    rows.push_back(AtMost("session frame wall time, median", session.wallMedian, 0.004));
    rows.push_back(AtMost("session frame wall time, p99", session.wallP99, 0.004));
    rows.push_back(AtMost("session frame wall time, max", session.wallMax, 0.004));
    {
        char count[32];
        std::snprintf(count, sizeof(count), "%lld", session.wallSlowFrames);
        rows.push_back({"session frames over 4 ms of wall time", session.wallSlowFrames < 0 ? "n/a" : count,
                        "0", session.wallSlowFrames == 0});
    }
    rows.push_back(AtMost("session present to present, median", session.presentMedian, 1.0 / 60.0 + 0.001,
                          "one 60 Hz refresh"));
    rows.push_back(AtMost("session present to present, p99", session.presentP99, 1.5 / 60.0, "25.00 ms"));
    {
        char count[32];
        std::snprintf(count, sizeof(count), "%lld", session.missedRefreshes);
        rows.push_back({"session frames that missed the display's refresh",
                        session.missedRefreshes < 0 ? "n/a" : count, "0", session.missedRefreshes == 0});
    }
    rows.push_back(AtMost("session frame CPU, median", session.median, 0.004));
    rows.push_back(AtMost("session frame CPU, p99", session.p99, 0.004));
    rows.push_back(AtMost("session frame CPU, max (worst: " + session.worst + ")", session.max, 0.004));
    {
        char count[32];
        std::snprintf(count, sizeof(count), "%lld", session.slowFrames);
        rows.push_back({"session frames over 4 ms of CPU (listed below)",
                        session.slowFrames < 0 ? "n/a" : count, "0", session.slowFrames == 0});
    }
    {
        char count[32];
        std::snprintf(count, sizeof(count), "%d", session.coldPasses);
        rows.push_back({"session kinds of pass a frame built (warmed too late)",
                        session.coldPasses < 0 ? "n/a" : count, "0", session.coldPasses == 0});
    }
    for (const char* height : {"0", "50", "100"}) {
        const double allocations =
            counter(std::string("BM_AllocationsPerSteadyFrame/") + height + "/iterations:20", "allocations");
        char text[32];
        std::snprintf(text, sizeof(text), "%.1f", allocations);
        rows.push_back({std::string("allocations per steady frame, stack of ") + height,
                        allocations < 0.0 ? "n/a" : text, "0", allocations == 0.0});
    }
    rows.push_back(AtMost("frame with 50 landed sliders", seconds("BM_GameFrameWithFiftyLandedSliders"),
                          kFiftySliderFrameBefore, "before: " + Us(kFiftySliderFrameBefore)));
    // A run re-played headless, as the server's verifiers do: no scene graph, no UI. Beside the full game's
    // frame above, which plays a step of the same simulation and does the rest of the game's work.
    const double verify = seconds("BM_VerifyAFortyFivePointRun");
    const double verifierWorld = seconds("BM_VerifierWorldAlone");
    rows.push_back(AtMost("verifier: a 45-point run re-played, one process", verify, 0.003));
    rows.push_back(AtMost("verifier: per tick of that run",
                          verify < 0.0 ? -1.0 : verify / kFortyFivePointTicks, 2.3e-6));
    Row world = AtMost("verifier: its world made and torn down (in the run)", verifierWorld, 0.003);
    world.goal = "";
    world.info = true;
    rows.push_back(world);
    rows.push_back(AtMost(
        "verifier: per tick, the world's making left out",
        verify < 0.0 || verifierWorld < 0.0 ? -1.0 : (verify - verifierWorld) / (kFortyFivePointTicks - 1),
        2.3e-6));
    {
        const double perTick = counter("BM_VerifierTickAllocations", "allocs/tick");
        const double allocating = counter("BM_VerifierTickAllocations", "allocating ticks");
        char text[64];
        std::snprintf(text, sizeof(text), "%.2f (in %.0f of %d ticks)", perTick, allocating,
                      kFortyFivePointTicks);
        rows.push_back({"verifier: allocations per tick (spawns, landings too)", perTick < 0.0 ? "n/a" : text,
                        "0", perTick == 0.0});
    }
    // A stack the bot built by playing must cost what no stack does (within 10 %).
    const double emptyStack = seconds("BM_PlayedFrameOnAStackOf/0/iterations:1200/repeats:5_median");
    const double tallStack = seconds("BM_PlayedFrameOnAStackOf/100/iterations:1200/repeats:5_median");
    rows.push_back(AtMost("played frame on a stack of 0 the bot built", emptyStack, 0.004));
    rows.push_back(AtMost("played frame on a stack of 100 the bot built", emptyStack < 0.0 ? -1.0 : tallStack,
                          1.1 * emptyStack, "+10 %: " + Us(1.1 * emptyStack)));
    rows.push_back(AtMost("restart (scene reload and its frame)", seconds("BM_GameSceneReload"),
                          kRestartBefore, "before: " + Ms(kRestartBefore)));
    rows.push_back(
        AtMost("durable store write", seconds("BM_StoreDurableWrite/manual_time"), 15e-6, "before: 15 µs"));
    rows.push_back(AtMost("six headless runs' play, store held by another program", heldPlay, freePlay * 1.1,
                          "free store +10 %: " + Ms(freePlay * 1.1)));
    rows.push_back(AtMost("screenshot: read back a 540x960 frame", seconds("BM_ScreenshotReadBack"), 0.001));
    rows.push_back(AtMost("screenshot: write it as PNG, flushed to the disk",
                          seconds("BM_ScreenshotWritePng"), 1.0 / 60.0, "one frame"));
    rows.push_back(
        AtMost("frame dump: read back into the kept picture", seconds("BM_FrameDumpReadBack"), 0.001));
    rows.push_back(AtMost("frame dump: write it as PNG, not flushed", seconds("BM_FrameDumpWritePng"),
                          1.0 / 60.0, "one frame"));
    rows.push_back(AtMost("frame dump: added to each headless frame (draw, read, PNG)", perDump, 1.0 / 60.0,
                          "one frame"));
    rows.push_back(AtMost("20 headless bot runs with --screenshot (wall)", unpictured < 0.0 ? -1.0 : pictured,
                          1.5 * unpictured, "1.5 × none: " + Ms(1.5 * unpictured)));
    for (const char* screen : {"StartScreen", "GameOverScreen"}) {
        const std::string name = std::string("BM_Ui") + screen;
        const std::string shown = screen == std::string("StartScreen") ? "start screen" : "game-over screen";
        rows.push_back(AtMost("UI of the " + shown + ": tweens, layout, draw data", seconds(name), 0.0005));
        const double allocations = counter(name, "allocs/frame");
        char text[32];
        std::snprintf(text, sizeof(text), "%.1f", allocations);
        rows.push_back({"UI allocations per steady frame, " + shown, allocations < 0.0 ? "n/a" : text, "0",
                        allocations == 0.0});
    }
    rows.push_back(AtMost("sounds made (all, off the main thread)", seconds("SynthesizeAllGameSounds"), 0.120,
                          "before the first frame"));
    std::printf(
        "\nmachine load (1-minute average) %s before the game's runs, %s after, on %u cores; wall-clock "
        "figures are the median of repeated runs, with the best of them\n\n",
        loadBefore.c_str(), LoadAverage().c_str(), std::thread::hardware_concurrency());
    Print(rows);
    // Where the full game's frame goes, measured by the runtime's own clock of its parts.
    std::printf("\nthe full game's frame with 50 landed sliders, no window (CPU per frame, mean):");
    const char* separator = " ";
    for (int i = 0; i < engine::kFramePhaseCount; ++i) {
        const char* part = engine::FramePhaseName(static_cast<engine::FramePhase>(i));
        const double micros = counter("BM_GameFramePartsWithFiftyLandedSliders", part);
        std::printf("%s%s %.1f µs", separator, part, micros);
        separator = ", ";
    }
    std::printf("\na played session in a window (main thread's CPU per frame, mean): %s\n",
                session.parts.empty() ? "n/a" : session.parts.c_str());
    std::printf(
        "(physics is the simulation and its scripts' steps; animation the animators, then the UI's tweens "
        "and layout; render the scene's and the UI's draw calls; the scene graph's transforms are worked "
        "out in whichever part first reads them; sound is mixed on the audio device's own thread)\n");
    if (!session.slowest.empty()) {
        std::printf("\nslowest session frames (frame, biggest part of its CPU time): %s\n",
                    session.slowest.c_str());
    }
    return 0;
}
