// Our GIF export against ffmpeg's two-pass palettegen/paletteuse on the same clip frames: time,
// size and SSIM (ffmpeg's ssim filter against the source frames, frames paired by index), with
// 2 worker threads and with every core.
//
//   blockhop_gif_bench FRAMES_DIR [OUT_DIR]
//
// FRAMES_DIR holds f000.png, f001.png, ... (15 fps), as `blockhop --clip-frames` writes them.
// Without ffmpeg on the PATH only our own figures are printed.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stb/stb_image.h>

#include "platform/capture/GifEncoder.h"
#include "platform/system/Threads.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFrameRate = 15;
// Encodes per thread setting; Best keeps the fastest of them.
constexpr int kRepeats = 5;

/// Runs a program (no shell) with its output going to `outputPath`; its exit status, or -1.
int Run(const std::vector<std::string>& args, const std::string& outputPath) {
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        // The cast only satisfies the char* const[] signature; posix_spawnp does not modify the
        // strings, and args outlives the call.
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the open above, so that stderr joins the file and not the caller's stdout.
    // ffmpeg logs to stderr, and the figures are read from that file.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    // The p variant searches the PATH, which is how a plain "ffmpeg" is found.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened reads as empty text, which NumberAfter then reports as -1.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// The number after `key` in `text`, or a negative value.
double NumberAfter(const std::string& text, const std::string& key) {
    // The last occurrence wins, since ffmpeg prints its totals at the end. atof stops at the first
    // character that is not part of a number, so "All:0.98 (17.1)" gives 0.98.
    const std::size_t at = text.rfind(key);
    return at == std::string::npos ? -1.0 : std::atof(text.c_str() + at + key.size());
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Returns the shortest of the runs, the one least disturbed by other work on the machine. The
// start value of 1e9 is what comes back if repeats is 0.
double Best(int repeats, const std::function<void()>& run) {
    double best = 1e9;
    for (int i = 0; i < repeats; ++i) {
        const auto start = Clock::now();
        run();
        best = std::min(best, Seconds(Clock::now() - start));
    }
    return best;
}

bool LoadFrames(const std::string& folder, engine::ClipFrames& frames) {
    // Numbering starts at 0 and loading stops at the first file that is missing or cannot be
    // decoded, so with f000, f001 and f003 only two frames load.
    for (int i = 0;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/f%03d.png", i);
        int w = 0;
        int h = 0;
        int channels = 0;
        // The final 4 makes stb_image deliver RGBA whatever the file holds, which is why the size
        // below is w * h * 4.
        unsigned char* pixels = stbi_load((folder + name).c_str(), &w, &h, &channels, 4);
        if (pixels == nullptr) {
            break;
        }
        engine::Image image;
        image.width = w;
        image.height = h;
        // Copies the pixels, so stb's buffer can be freed straight away. The cast comes first so
        // that the whole product is computed as size_t.
        image.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
        stbi_image_free(pixels);
        frames.push_back(std::move(image));
    }
    return !frames.empty();
}

// The shortest encoding time and the size of the GIF left by the last repeat.
struct Ours {
    double seconds = 0.0;
    std::size_t bytes = 0;
};

Ours EncodeOurs(const engine::ClipFrames& frames, int threads, const std::string& path) {
    engine::GifEncodeSettings settings;
    settings.threads = threads;
    std::vector<std::uint8_t> gif;
    std::string error;
    Ours ours;
    // Only the encoding in memory is timed; the file is written afterwards. A failed encode ends
    // the whole program with status 1.
    ours.seconds = Best(kRepeats, [&] {
        if (!engine::GifEncoder::Encode(frames, kFrameRate, settings, gif, error)) {
            std::fprintf(stderr, "gif bench: %s\n", error.c_str());
            std::exit(1);
        }
    });
    ours.bytes = gif.size();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(gif.data()), static_cast<std::streamsize>(gif.size()));
    return ours;
}

/// SSIM of a GIF against the source frames, by frame index (a GIF's own delays, such as ffmpeg's
/// 7, 6, 7, would pair frames off by one if they were matched by time).
double Ssim(const std::string& gif, const std::string& sourceRaw, int width, int height,
            const std::string& out) {
    // Both names are reused by each call, so calls must not overlap.
    const std::string decoded = out + "/decoded.rgb";
    const std::string log = out + "/ffmpeg.log";
    // Passthrough keeps one decoded picture per GIF frame, with none repeated or dropped to even
    // out the timing, so frame n of the output is frame n of the GIF.
    if (Run({"ffmpeg", "-y", "-v", "error", "-i", gif, "-fps_mode", "passthrough", "-f", "rawvideo",
             "-pix_fmt", "rgb24", decoded},
            log) != 0) {
        return -1.0;
    }
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // Raw video has no header, so each input needs its format, size and rate spelled out. Giving
    // both the same rate pairs frames by index. The info level is needed because the ssim filter's
    // summary is logged there.
    Run({"ffmpeg", "-v", "info",    "-f",     "rawvideo", "-pix_fmt", "rgb24", "-s", size, "-framerate",
         "15",     "-i", decoded,   "-f",     "rawvideo", "-pix_fmt", "rgb24", "-s", size, "-framerate",
         "15",     "-i", sourceRaw, "-lavfi", "ssim",     "-f",       "null",  "-"},
        log);
    return NumberAfter(ReadText(log), "All:");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FRAMES_DIR [OUT_DIR]\n", argv[0]);
        return 2;
    }
    const std::string framesDir = argv[1];
    const std::string out = argc > 2 ? argv[2] : framesDir + "/bench";
    std::filesystem::create_directories(out);
    engine::ClipFrames frames;
    if (!LoadFrames(framesDir, frames)) {
        std::fprintf(stderr, "gif bench: no frames f000.png... in %s\n", framesDir.c_str());
        return 1;
    }
    // The first frame's size stands for the whole clip, since the raw files are read back with
    // this one size.
    const int width = frames.front().width;
    const int height = frames.front().height;
    // What the game's export uses: the CPUs this process may run on (fewer when pinned).
    const int cores = engine::UsableCores();
    std::printf("GIF export of %zu frames %dx%d at %d fps (%d CPUs this process may use)\n", frames.size(),
                width, height, kFrameRate, cores);

    const Ours two = EncodeOurs(frames, 2, out + "/ours-2.gif");
    const Ours all = EncodeOurs(frames, cores, out + "/ours-all.gif");

    // Doubles as the test for ffmpeg: any non-zero result, including -1 when it could not be
    // started, prints our figures alone and still exits with 0.
    if (Run({"ffmpeg", "-version"}, out + "/ffmpeg.log") != 0) {
        std::printf("%-22s %9.1f ms %9zu bytes\n", "ours, 2 threads", two.seconds * 1e3, two.bytes);
        std::printf("%-22s %9.1f ms %9zu bytes\n", "ours, all cores", all.seconds * 1e3, all.bytes);
        std::printf("ffmpeg is not installed (scripts/setup --bench installs it): no comparison\n");
        return 0;
    }

    const std::string ffmpegGif = out + "/ffmpeg.gif";
    const std::string pattern = framesDir + "/f%03d.png";
    double ffmpegRtime = 1e9;
    // Each repeat truncates the log, so the rtime read is that run's own. The wall time also
    // covers starting the process, and the two minimums may come from different repeats.
    const double ffmpegWall = Best(3, [&] {
        Run({"ffmpeg", "-y", "-nostats", "-hide_banner", "-benchmark", "-framerate", "15", "-i", pattern,
             "-vf", "split[a][b];[a]palettegen[p];[b][p]paletteuse", ffmpegGif},
            out + "/ffmpeg-encode.log");
        ffmpegRtime = std::min(ffmpegRtime, NumberAfter(ReadText(out + "/ffmpeg-encode.log"), "rtime="));
    });
    const std::size_t ffmpegBytes = std::filesystem::file_size(ffmpegGif);

    const std::string sourceRaw = out + "/source.rgb";
    {
        // This scope closes the stream, so the data is flushed before ffmpeg opens the file.
        std::ofstream raw(sourceRaw, std::ios::binary);
        for (const engine::Image& frame : frames) {
            for (std::size_t i = 0; i < frame.rgba.size(); i += 4) {
                // Writes three of every four bytes, dropping alpha to match rgb24: two pixels of 8
                // bytes become 6.
                raw.write(reinterpret_cast<const char*>(frame.rgba.data() + i), 3);
            }
        }
    }
    // Only the all-cores GIF is scored, and both of our rows print that figure.
    const double ssimOurs = Ssim(out + "/ours-all.gif", sourceRaw, width, height, out);
    const double ssimFfmpeg = Ssim(ffmpegGif, sourceRaw, width, height, out);

    std::printf("%-22s %9s %11s %8s\n", "", "time", "size", "SSIM");
    std::printf("%-22s %7.1f ms %9zu B %8.4f\n", "ffmpeg (wall)", ffmpegWall * 1e3, ffmpegBytes, ssimFfmpeg);
    std::printf("%-22s %7.1f ms\n", "ffmpeg (-benchmark)", ffmpegRtime * 1e3);
    std::printf("%-22s %7.1f ms %9zu B %8.4f\n", "ours, 2 threads", two.seconds * 1e3, two.bytes, ssimOurs);
    std::printf("%-22s %7.1f ms %9zu B %8.4f\n", "ours, all cores", all.seconds * 1e3, all.bytes, ssimOurs);
    // Measured against ffmpeg's own rtime, not the wall time: 0.9 s against 0.15 s is 6.0x.
    const double speedTwo = ffmpegRtime / two.seconds;
    const double speedAll = ffmpegRtime / all.seconds;
    const double sizeRatio = static_cast<double>(all.bytes) / static_cast<double>(ffmpegBytes);
    std::printf("speed-up vs ffmpeg's own time: %.1fx with 2 threads, %.1fx with all cores (goal >= 5x)\n",
                speedTwo, speedAll);
    std::printf("speed-up vs ffmpeg's wall time: %.1fx with 2 threads, %.1fx with all cores\n",
                ffmpegWall / two.seconds, ffmpegWall / all.seconds);
    std::printf("size: %.0f%% of ffmpeg's (goal <= 60%%); SSIM %.4f vs %.4f (goal >=)\n", sizeRatio * 100.0,
                ssimOurs, ssimFfmpeg);
    // All four conditions must hold: speed-ups of 6 and 9 with a size ratio of 0.55 still miss if
    // our SSIM is 0.95 against 0.96. The outcome is only printed; the exit status stays 0.
    const bool met = speedTwo >= 5.0 && speedAll >= 5.0 && sizeRatio <= 0.6 && ssimOurs >= ssimFfmpeg;
    std::printf("goals %s\n", met ? "met" : "NOT met");
    return 0;
}
