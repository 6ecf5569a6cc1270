/*
 * Turns a clip's RGBA frames into one animated GIF in memory, with one palette shared by the whole
 * clip and later frames storing just the rectangle they alter. A single encoding object holds the
 * state of every step and runs in one of two ways: all at once over worker threads, or in budgeted
 * slices on the calling thread through the same units in the same order. Each step reads tables
 * filled by the one before, so the order is fixed. Parallel units stay apart by owning a band of
 * rows, a frame or a worker's slot. Frames must pass the size check before an encoding is built on
 * them.
 */
#include "platform/capture/GifEncoder.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include <gif_lib.h>

extern "C" {
#include <libimagequant.h>
}

#include "platform/capture/PaletteMapper.h"
#include "platform/tasks/ParallelFor.h"

// Steps, each spread over the worker threads:
//  1. histogram of every third frame, counted run by run
//  2. one palette for the clip (libimagequant)
//  3. per 16-row band, frame after frame, find the pixels that changed since their last change;
//     remap each band's changed box (dithered), all boxes in parallel; then, frame after frame
//     again, mark as transparent what already shows
//  4. crop each frame to what it writes and LZW-compress it into its own giflib stream
//  5. splice the streams behind one header, loop block and frame control blocks

namespace engine {

namespace {

constexpr int kBandRows = 16;
constexpr int kHistogramStride = 3;
// The palette has at most 255 colours, indices 0 to 254, so index 255 is free to mean "leave what
// is on the canvas".
constexpr int kTransparent = 255;
constexpr int kPaletteColors = 255;
constexpr int kSpeed = 7;
constexpr float kDither = 0.3f;
// Without threads the work goes in slices of units, one unit being about the time it takes to look
// at one pixel once; these weigh the other kinds of work against it.
constexpr long kRemapCost = 14;
// Charged per pixel of the cropped rectangle, not of the whole frame, so nearly still frames use
// up little of a slice's budget.
constexpr long kCompressCost = 3;
constexpr long kShowsCost = 4;
constexpr long kPaletteCostPerPixel = 4;
// A source pixel counts as changed once it moves this far from its value at its last change.
constexpr int kChangeThreshold = 2;
// A remapped pixel is left transparent when its colour is this close to what already shows.
constexpr int kShownThreshold = 4;
// Bytes before a one-frame giflib stream's image descriptor: header, screen descriptor, global map.
constexpr std::size_t kStreamPrefix = 6 + 7 + 3 * 256;

// Bounding rectangle with inclusive corners, so its width is x1 - x0 + 1. The default value is the
// empty box.
struct Box {
    int x0 = 0;
    int y0 = 0;
    int x1 = -1;  // inclusive; x1 < x0 means empty
    int y1 = -1;
    bool Empty() const { return x1 < x0; }
    void Add(int x, int y) {
        if (Empty()) {
            x0 = x1 = x;
            y0 = y1 = y;
            return;
        }
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    // Adding two opposite corners is enough to cover the other box. An empty one must be skipped:
    // its default corners (0,0) and (-1,-1) would stretch this box to the top left of the frame.
    void Add(const Box& other) {
        if (!other.Empty()) {
            Add(other.x0, other.y0);
            Add(other.x1, other.y1);
        }
    }
};

// These deleters let the early error returns release the library's objects without cleanup code of
// their own.
struct AttrDeleter {
    void operator()(liq_attr* attr) const { liq_attr_destroy(attr); }
};
struct HistogramDeleter {
    void operator()(liq_histogram* histogram) const { liq_histogram_destroy(histogram); }
};
struct ResultDeleter {
    void operator()(liq_result* result) const { liq_result_destroy(result); }
};
using AttrPtr = std::unique_ptr<liq_attr, AttrDeleter>;
using HistogramPtr = std::unique_ptr<liq_histogram, HistogramDeleter>;
using ResultPtr = std::unique_ptr<liq_result, ResultDeleter>;

// Packs red, green and blue into the low 24 bits, red lowest, and drops alpha: (1, 2, 3) becomes
// 0x030201. FinishPalette unpacks the bytes in the same order.
std::uint32_t Pack(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16);
}

// The largest difference in a single channel, not the sum: (10, 20, 30) against (12, 19, 30) gives
// 2. Alpha is ignored, so it also works on 3-byte colours.
int MaxDifference(const std::uint8_t* a, const std::uint8_t* b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// Output callback for giflib: UserData is the vector handed to EGifOpen. Returning the full length
// reports success, since giflib takes a shorter count as a failed write.
int AppendToVector(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + length);
    return length;
}

// The whole pipeline for one clip. It keeps references to the frames and the progress callback, so
// both must outlive it; the settings are copied. Use either Run or repeated Advance calls on an
// object, not both, as they fill the same tables.
class Encoding {
public:
    // Takes the clip's size from the first frame, so the list must not be empty and the frames
    // must be of equal size; CheckFrames establishes both.
    Encoding(const ClipFrames& frames, int frameRate, const GifEncodeSettings& settings,
             const GifEncoder::Progress& progress)
        : frames_(frames),
          frameRate_(frameRate),
          settings_(settings),
          progress_(progress),
          width_(frames.front().width),
          height_(frames.front().height),
          workers_(WorkerCount(settings.threads)) {}

    /// Everything at once, each step's units spread over the workers.
    bool Run(std::vector<std::uint8_t>& gif, std::string& error) {
        if (!StartPalette(error)) {
            return false;
        }
        // Each worker counts into its own map, so no lock is needed; FinishPalette merges the
        // maps.
        ParallelFor(SampledFrames(), workers_, [&](int i, int worker) { CountColors(i, worker); });
        if (!FinishPalette(error)) {
            return false;
        }
        // Bands can run side by side because each touches just its own rows of reference_, while
        // the frames inside a band stay in order.
        ParallelFor(Bands(), workers_, [&](int band, int) { FindChanges(band); });
        Report(0.25f);
        ListRemapWork();
        ParallelFor(static_cast<int>(work_.size()), workers_,
                    [&](int task, int worker) { RemapBox(task, worker); });
        // Has to wait for all remapping: it compares mapped colours, and a frame's result depends
        // on what earlier frames left showing.
        ParallelFor(Bands(), workers_, [&](int band, int) { KeepWhatShows(band); });
        // Sized before the parallel loop so that each frame fills its own slot and the outer
        // vector does not reallocate under the workers.
        streams_.assign(frames_.size(), {});
        ParallelFor(static_cast<int>(frames_.size()), workers_, [&](int f, int) { CompressFrame(f); });
        return Assemble(gif, error);
    }

    /// The same units in the same order on the calling thread, about `budget` pixels' worth per
    /// call (at least one unit); false with `error` set once it failed.
    bool Advance(long budget, bool& done, std::vector<std::uint8_t>& gif, std::string& error) {
        // The budget is checked between units, so the last unit of a call may overshoot it. Work
        // carries on across step boundaries while budget remains.
        long used = 0;
        while (used < budget && step_ != Step::Done) {
            const long pixels = static_cast<long>(width_) * height_;
            switch (step_) {
                case Step::Start:
                    if (!StartPalette(error)) {
                        return false;
                    }
                    Next(Step::Count);
                    break;
                case Step::Count:
                    // One thread does all the work here, so worker slot 0 is used throughout;
                    // RemapBox below gets the same slot.
                    if (!Unit(SampledFrames(), [&](int i) { CountColors(i, 0); })) {
                        Next(Step::Palette);
                    }
                    used += pixels;
                    break;
                case Step::Palette:
                    if (!FinishPalette(error)) {
                        return false;
                    }
                    // Building the palette cannot be split, so it is charged as one large unit: a
                    // 320 x 480 clip costs 153,600 x 4 = 614,400, which usually ends the slice.
                    used += pixels * kPaletteCostPerPixel;
                    Next(Step::Changes);
                    break;
                case Step::Changes:
                    if (!Unit(Bands(), [&](int band) { used += FindChanges(band); })) {
                        Report(0.25f);
                        // The list can be made only once the last band is done, because it
                        // collects the changed boxes of every band.
                        ListRemapWork();
                        Next(Step::Remap);
                    }
                    break;
                case Step::Remap:
                    if (!Unit(static_cast<int>(work_.size()), [&](int task) { used += RemapBox(task, 0); })) {
                        Next(Step::Shows);
                    }
                    break;
                case Step::Shows:
                    if (!Unit(Bands(), [&](int band) { used += KeepWhatShows(band); })) {
                        streams_.assign(frames_.size(), {});
                        Next(Step::Compress);
                    }
                    break;
                case Step::Compress:
                    // A frame that fails to compress does not stop this step; it leaves an empty
                    // stream, which Assemble turns into the error.
                    if (!Unit(static_cast<int>(frames_.size()), [&](int f) { used += CompressFrame(f); })) {
                        Next(Step::Assemble);
                    }
                    break;
                case Step::Assemble:
                    if (!Assemble(gif, error)) {
                        return false;
                    }
                    Next(Step::Done);
                    break;
                case Step::Done:
                    break;
            }
        }
        done = step_ == Step::Done;
        return true;
    }

private:
    // Declared in the order in which Advance passes through them.
    enum class Step { Start, Count, Palette, Changes, Remap, Shows, Compress, Assemble, Done };
    // The cursor is shared by all steps, so it must return to 0 or the next step would skip its
    // first units.
    void Next(Step step) {
        step_ = step;
        cursor_ = 0;
    }
    /// Runs unit `cursor_` of `count` (none when there are none); false once all have run.
    template <class Run>
    bool Unit(int count, const Run& run) {
        // False comes back with the last unit, not one call later: for a count of 3 the calls run
        // units 0, 1, 2 and return true, true, false. The caller can then move to the next step at
        // once.
        if (cursor_ < count) {
            run(cursor_++);
        }
        return cursor_ < count;
    }
    // Rounds up so that the tail of the clip is sampled too: 10 frames give 4 samples, frames 0,
    // 3, 6 and 9. The last sample's index always stays below the frame count.
    int SampledFrames() const {
        return (static_cast<int>(frames_.size()) + kHistogramStride - 1) / kHistogramStride;
    }
    // Rounds up, so the last band may be shorter: 40 rows make 3 bands of 16, 16 and 8.
    int Bands() const { return (height_ + kBandRows - 1) / kBandRows; }

    // Workers finish out of order, so a fraction lower than one already sent is dropped and the
    // caller sees progress only rise. The callback runs under the lock, which keeps calls from
    // overlapping. The steps report up to about 0.95, the last frame's compression; Assemble
    // reports nothing.
    void Report(float fraction) {
        if (progress_) {
            const std::lock_guard lock(progressMutex_);
            if (fraction > reported_) {
                reported_ = fraction;
                progress_(fraction);
            }
        }
    }

    bool StartPalette(std::string& error) {
        attr_.reset(liq_attr_create());
        if (!attr_) {
            error = "the palette library could not start";
            return false;
        }
        liq_set_speed(attr_.get(), kSpeed);
        // One colour fewer than a GIF map can hold, which keeps index 255 for transparency.
        liq_set_max_colors(attr_.get(), kPaletteColors);
        // With a minimum of 0 the library does not reject a palette for poor quality; the setting
        // steers just the target.
        liq_set_quality(attr_.get(), 0, GifEncoder::TargetQuality(settings_.quality));
        counts_.assign(static_cast<std::size_t>(workers_), {});
        return true;
    }

    // Adds one frame's colours to the worker's map, with one map lookup per run of equal pixels
    // instead of one per pixel. Flat areas, where runs are long, gain most. Runs go on across row
    // ends, which does not matter for a count.
    void CountColors(int i, int worker) {
        const Image& frame = frames_[static_cast<std::size_t>(i * kHistogramStride)];
        auto& count = counts_[static_cast<std::size_t>(worker)];
        const std::size_t pixels = static_cast<std::size_t>(width_) * height_;
        const std::uint8_t* p = frame.rgba.data();
        std::size_t at = 0;
        while (at < pixels) {
            const std::uint32_t color = Pack(p + at * 4);
            std::size_t run = 1;
            while (at + run < pixels && Pack(p + (at + run) * 4) == color) {
                ++run;
            }
            count[color] += static_cast<unsigned>(run);
            at += run;
        }
    }

    // Merges the workers' counts, has the palette made from them and sizes the tables for the
    // later steps. The counts are given up on the way, so it can run only once after StartPalette.
    bool FinishPalette(std::string& error) {
        // One list in colour order: how the counting was split between threads must not change
        // the palette.
        std::unordered_map<std::uint32_t, unsigned> merged = std::move(counts_.front());
        for (std::size_t w = 1; w < counts_.size(); ++w) {
            for (const auto& [color, n] : counts_[w]) {
                merged[color] += n;
            }
        }
        counts_.clear();
        std::vector<std::pair<std::uint32_t, unsigned>> sorted(merged.begin(), merged.end());
        // Map iteration order depends on how entries were inserted; sorting by packed colour gives
        // the library the same list for any number of threads.
        std::sort(sorted.begin(), sorted.end());
        std::vector<liq_histogram_entry> entries;
        entries.reserve(sorted.size());
        for (const auto& [color, n] : sorted) {
            liq_histogram_entry entry;
            // Pack dropped alpha, so every colour goes in as opaque.
            entry.color = {static_cast<unsigned char>(color & 0xff),
                           static_cast<unsigned char>((color >> 8) & 0xff),
                           static_cast<unsigned char>((color >> 16) & 0xff), 255};
            entry.count = n;
            entries.push_back(entry);
        }
        HistogramPtr histogram(liq_histogram_create(attr_.get()));
        liq_histogram_add_colors(histogram.get(), attr_.get(), entries.data(),
                                 static_cast<int>(entries.size()), 0.0);
        Report(0.1f);
        liq_result* raw = nullptr;
        const liq_error status = liq_histogram_quantize(histogram.get(), attr_.get(), &raw);
        if (status != LIQ_OK) {
            error =
                "the clip's colours could not be reduced to a palette (error " + std::to_string(status) + ")";
            return false;
        }
        result_.reset(raw);
        // Copied out of the result, so that workers can read the colours without going through the
        // library's object.
        palette_ = *liq_get_palette(result_.get());
        Report(0.15f);

        const std::size_t pixels = static_cast<std::size_t>(width_) * height_;
        const auto bands = static_cast<std::size_t>(Bands());
        // Starting fully transparent means that pixels outside the changed boxes need no further
        // work, even when a crop later includes them.
        indices_.assign(frames_.size(), std::vector<std::uint8_t>(pixels, kTransparent));
        changed_.assign(frames_.size(), std::vector<Box>(bands));
        boxes_.assign(frames_.size(), std::vector<Box>(bands));
        // The zeros in these two canvases are not compared with anything: frame 0 overwrites both
        // completely before later frames read them.
        reference_.assign(pixels * 4, 0);
        shown_.assign(pixels * 3, 0);
        return true;
    }

    /// Remapping is the costly part: every changed box on its own, spread evenly.
    void ListRemapWork() {
        // Frame 0 counts every pixel as changed, so all its bands are listed.
        work_.clear();
        for (int f = 0; f < static_cast<int>(frames_.size()); ++f) {
            for (int band = 0; band < Bands(); ++band) {
                if (!changed_[static_cast<std::size_t>(f)][static_cast<std::size_t>(band)].Empty()) {
                    work_.emplace_back(f, band);
                }
            }
        }
        // Our own mapping rather than libimagequant's: a liq_result cannot be shared between
        // threads, and its remapping of many small boxes gave results that varied run to run.
        std::vector<PaletteColor> colors(palette_.count);
        for (unsigned i = 0; i < palette_.count; ++i) {
            colors[i] = {palette_.entries[i].r, palette_.entries[i].g, palette_.entries[i].b};
        }
        // One mapper per worker, so that no two threads use the same one; RemapBox picks it by
        // worker number.
        mappers_.assign(static_cast<std::size_t>(workers_), PaletteMapper(colors, kDither));
        remapped_ = 0;
    }

    /// What changed depends on the frames before, band by band; it is cheap. Returns the pixels seen.
    long FindChanges(int band) {
        // Frames must go in order, since each is compared with the reference the earlier ones left
        // behind.
        for (int f = 0; f < static_cast<int>(frames_.size()); ++f) {
            FindChanges(f, band);
        }
        // The last band may be cut short: with 40 rows, band 2 has min(40, 48) - 32 = 8.
        const long rows = std::min(height_, (band + 1) * kBandRows) - band * kBandRows;
        return rows * width_ * static_cast<long>(frames_.size());
    }

    // Compares with the value at a pixel's last change, not with the previous frame, so slow fades
    // are not lost. A channel going 100, 101, 102, 103 differs by at most 2 until the last value,
    // which differs by 3, counts as changed and becomes the new reference. Compared frame to
    // frame, each step of 1 would be ignored.
    void FindChanges(int f, int band) {
        const int y0 = band * kBandRows;
        const int y1 = std::min(height_, y0 + kBandRows) - 1;
        const Image& frame = frames_[static_cast<std::size_t>(f)];
        Box changed;
        for (int y = y0; y <= y1; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * width_;
            for (int x = 0; x < width_; ++x) {
                const std::uint8_t* source = frame.rgba.data() + (row + x) * 4;
                std::uint8_t* reference = reference_.data() + (row + x) * 4;
                if (f == 0 || MaxDifference(source, reference) > kChangeThreshold) {
                    std::memcpy(reference, source, 4);
                    changed.Add(x, y);
                }
            }
        }
        if (!changed.Empty()) {
            // The box spans the band's rows so that dithering sees whole neighbourhoods.
            changed.y0 = y0;
            changed.y1 = y1;
        }
        changed_[static_cast<std::size_t>(f)][static_cast<std::size_t>(band)] = changed;
    }

    /// Maps changed box `task`; returns its pixel count.
    long RemapBox(int task, int worker) {
        const auto [f, band] = work_[static_cast<std::size_t>(task)];
        const Box& box = changed_[static_cast<std::size_t>(f)][static_cast<std::size_t>(band)];
        // Pixel offset of the box's top left corner, the same in the source and in the index
        // image. Both strides are the full frame width, because the box is a window in a larger
        // picture.
        const std::size_t at = static_cast<std::size_t>(box.y0) * width_ + box.x0;
        const int boxWidth = box.x1 - box.x0 + 1;
        const int boxHeight = box.y1 - box.y0 + 1;
        mappers_[static_cast<std::size_t>(worker)].MapBlock(
            frames_[static_cast<std::size_t>(f)].rgba.data() + at * 4, width_, boxWidth, boxHeight,
            indices_[static_cast<std::size_t>(f)].data() + at, width_);
        // The atomic increment gives each task its own count, so the fraction goes from 0.25 to
        // 0.70 whichever box finishes first.
        Report(0.25f + 0.45f * static_cast<float>(++remapped_) / static_cast<float>(work_.size()));
        return static_cast<long>(boxWidth) * boxHeight * kRemapCost;
    }

    /// What already shows depends on the frames before again. Returns the units of work done.
    long KeepWhatShows(int band) {
        long seen = 0;
        for (int f = 0; f < static_cast<int>(frames_.size()); ++f) {
            const Box& box = changed_[static_cast<std::size_t>(f)][static_cast<std::size_t>(band)];
            // An empty box still costs 1, so that a band that stands still for many frames is not
            // free in the slice budget.
            seen +=
                box.Empty() ? 1 : static_cast<long>(box.x1 - box.x0 + 1) * (box.y1 - box.y0 + 1) * kShowsCost;
            KeepWhatShows(f, band);
        }
        return seen;
    }

    // Turns mapped pixels transparent where the canvas already shows nearly the same colour, and
    // records the box of those that remain. That box can be much smaller than the changed box, and
    // it decides the frame's crop.
    void KeepWhatShows(int f, int band) {
        const Box& box = changed_[static_cast<std::size_t>(f)][static_cast<std::size_t>(band)];
        if (box.Empty()) {
            return;
        }
        std::vector<std::uint8_t>& out = indices_[static_cast<std::size_t>(f)];
        Box& written = boxes_[static_cast<std::size_t>(f)][static_cast<std::size_t>(band)];
        for (int y = box.y0; y <= box.y1; ++y) {
            for (int x = box.x0; x <= box.x1; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * width_ + x;
                const liq_color& color = palette_.entries[out[at]];
                const std::uint8_t shownColor[3] = {color.r, color.g, color.b};
                std::uint8_t* shown = shown_.data() + at * 3;
                // Dithering moves the indices of pixels that did not change, so compare colours.
                if (f > 0 && MaxDifference(shownColor, shown) <= kShownThreshold) {
                    // The canvas colour is left as it was, because a transparent pixel does not
                    // alter it. With (100, 100, 100) showing, a mapped (104, 98, 100) differs by 4
                    // and is dropped. Later frames are still compared with (100, 100, 100), so
                    // small differences cannot pile up.
                    out[at] = kTransparent;
                    continue;
                }
                std::memcpy(shown, shownColor, 3);
                written.Add(x, y);
            }
        }
    }

    /// Crops frame `f` to what it writes and compresses it; returns the pixels it kept.
    long CompressFrame(int f) {
        Box crop;
        for (const Box& box : boxes_[static_cast<std::size_t>(f)]) {
            crop.Add(box);
        }
        if (f == 0) {
            // The first frame has nothing beneath it, so it must cover the whole canvas.
            crop = {0, 0, width_ - 1, height_ - 1};
        } else if (crop.Empty()) {
            // Nothing changed: one transparent pixel still carries the frame's delay.
            crop = {0, 0, 0, 0};
        }
        streams_[static_cast<std::size_t>(f)] = CompressFrame(f, crop);
        Report(0.75f + 0.2f * static_cast<float>(++compressed_) / static_cast<float>(frames_.size()));
        // Counts the cropped area, including transparent pixels in it, since those go through the
        // compressor as well.
        return static_cast<long>(crop.x1 - crop.x0 + 1) * (crop.y1 - crop.y0 + 1) * kCompressCost;
    }

    // Writes a complete one-frame GIF and cuts the image out of it, which is what lets frames be
    // compressed in parallel. An empty result means failure.
    std::vector<std::uint8_t> CompressFrame(int f, const Box& crop) {
        std::vector<std::uint8_t> stream;
        int status = 0;
        GifFileType* gif = EGifOpen(&stream, AppendToVector, &status);
        if (gif == nullptr) {
            return {};
        }
        ColorMapObject* map = MakeMap();
        const int cropWidth = crop.x1 - crop.x0 + 1;
        const int cropHeight = crop.y1 - crop.y0 + 1;
        // The descriptor has no map of its own, so the indices refer to the global map. They keep
        // their meaning in the final file because Assemble writes the same map.
        bool ok = map != nullptr && EGifPutScreenDesc(gif, width_, height_, 8, 0, map) == GIF_OK &&
                  EGifPutImageDesc(gif, crop.x0, crop.y0, cropWidth, cropHeight, false, nullptr) == GIF_OK;
        std::vector<std::uint8_t>& indices = indices_[static_cast<std::size_t>(f)];
        for (int y = crop.y0; ok && y <= crop.y1; ++y) {
            ok = EGifPutLine(gif, indices.data() + static_cast<std::size_t>(y) * width_ + crop.x0,
                             cropWidth) == GIF_OK;
        }
        // Closed even after an error, since this also frees giflib's state. On success it adds the
        // trailer byte that is cut off below.
        EGifCloseFile(gif, &status);
        GifFreeMapObject(map);
        // The prefix is 6 + 7 + 768 = 781 bytes, and a comma there marks the start of an image
        // descriptor. Checking it keeps a differently laid out stream from being spliced in at the
        // wrong place.
        if (!ok || stream.size() <= kStreamPrefix + 1 || stream[kStreamPrefix] != ',') {
            return {};
        }
        // Keep the image descriptor and its data; drop the stream's header and trailer.
        return {stream.begin() + static_cast<std::ptrdiff_t>(kStreamPrefix), stream.end() - 1};
    }

    ColorMapObject* MakeMap() const {
        // giflib wants a power-of-two map: pad to 256, index 255 being the transparent one.
        GifColorType colors[256] = {};
        // There are at most 255 palette entries, so slot 255 keeps its zero colour, which is not
        // displayed because the index is transparent.
        for (unsigned i = 0; i < palette_.count; ++i) {
            colors[i] = {palette_.entries[i].r, palette_.entries[i].g, palette_.entries[i].b};
        }
        return GifMakeMapObject(256, colors);
    }

    // Joins the compressed frames into one file. On failure the output may hold part of a stream
    // and must not be used.
    bool Assemble(std::vector<std::uint8_t>& gif, std::string& error) {
        for (const auto& stream : streams_) {
            if (stream.empty()) {
                error = "a frame could not be compressed";
                return false;
            }
        }
        gif.clear();
        int status = 0;
        GifFileType* file = EGifOpen(&gif, AppendToVector, &status);
        if (file == nullptr) {
            error = std::string("the GIF writer could not start: ") + GifErrorString(status);
            return false;
        }
        // Must come before the screen descriptor, which writes the version into the header. The
        // loop and frame control blocks exist only in the 89a format.
        EGifSetGifVersion(file, true);
        ColorMapObject* map = MakeMap();
        bool ok = map != nullptr && EGifPutScreenDesc(file, width_, height_, 8, 0, map) == GIF_OK;
        GifFreeMapObject(map);
        // A negative setting writes no loop block at all; 0 is written as it is and means looping
        // without end.
        if (ok && settings_.loop >= 0) {
            const int loop = std::min(settings_.loop, 0xffff);
            // A sub-block id of 1, then the loop count, low byte first: 300 is written as 44, 1.
            const GifByteType count[3] = {1, static_cast<GifByteType>(loop & 0xff),
                                          static_cast<GifByteType>((loop >> 8) & 0xff)};
            ok = EGifPutExtensionLeader(file, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
                 EGifPutExtensionBlock(file, 11, "NETSCAPE2.0") == GIF_OK &&
                 EGifPutExtensionBlock(file, 3, count) == GIF_OK && EGifPutExtensionTrailer(file) == GIF_OK;
        }
        for (std::size_t f = 0; ok && f < streams_.size(); ++f) {
            GraphicsControlBlock control;
            // The previous picture must stay in place: transparent pixels rely on it showing
            // through, which is what KeepWhatShows assumed.
            control.DisposalMode = DISPOSE_DO_NOT;
            control.UserInputFlag = false;
            control.DelayTime = GifEncoder::FrameDelay(static_cast<int>(f), frameRate_);
            control.TransparentColor = kTransparent;
            GifByteType extension[4];
            EGifGCBToExtension(&control, extension);
            // giflib appends to the same vector, so this block must be written before the frame's
            // bytes are inserted directly behind it.
            ok = EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK;
            // The frame's descriptor and compressed data, made on its own stream.
            gif.insert(gif.end(), streams_[f].begin(), streams_[f].end());
        }
        // Closing writes the file's trailer, so it has to follow the last frame. It also runs
        // after an error, to release the writer.
        const bool closed = EGifCloseFile(file, &status) == GIF_OK;
        if (!ok || !closed) {
            error = "the GIF stream could not be written";
            return false;
        }
        return true;
    }

    const ClipFrames& frames_;
    const int frameRate_;
    const GifEncodeSettings settings_;
    const GifEncoder::Progress& progress_;
    const int width_;
    const int height_;
    const int workers_;

    // Guards reported_ and the calls to progress_.
    std::mutex progressMutex_;
    float reported_ = 0.0f;
    Step step_ = Step::Start;
    // The next unit of the current step; used by Advance, not by Run.
    int cursor_ = 0;
    std::vector<std::unordered_map<std::uint32_t, unsigned>> counts_;
    // Frame and band of each box to remap.
    std::vector<std::pair<int, int>> work_;
    std::vector<PaletteMapper> mappers_;
    std::atomic<int> remapped_{0};
    std::atomic<int> compressed_{0};
    AttrPtr attr_;
    ResultPtr result_;
    liq_palette palette_{};
    // One palette index per pixel of each full frame; cropping happens only at compression.
    std::vector<std::vector<std::uint8_t>> indices_;
    /// Per frame and band: the pixels that changed, then those written.
    std::vector<std::vector<Box>> changed_;
    std::vector<std::vector<Box>> boxes_;
    // RGBA source value of each pixel at its last change, carried from frame to frame.
    std::vector<std::uint8_t> reference_;
    // RGB palette colour the viewer sees at each pixel after the frames handled so far.
    std::vector<std::uint8_t> shown_;
    std::vector<std::vector<std::uint8_t>> streams_;
};

}  // namespace

// Scales by 1.25 with rounding: 60 gives 302 / 4 = 75, and 80 or more reaches 100. Negative input
// ends at 0.
int GifEncoder::TargetQuality(int quality) {
    return std::clamp((quality * 5 + 2) / 4, 0, 100);
}

// GIF delays are whole hundredths of a second, so each frame's end time is rounded and the delay
// is the gap between two ends. At 15 frames a second the ends are 7, 14 and 20, giving delays of
// 7, 7 and 6. Rounding each delay alone would let the clip drift from its real length.
int GifEncoder::FrameDelay(int index, int frameRate) {
    if (frameRate <= 0) {
        return 0;
    }
    const auto endOf = [frameRate](int frames) { return (frames * 100 + frameRate - 1) / frameRate; };
    return endOf(index + 1) - endOf(index);
}

// Establishes what the encoding relies on without checking again: at least one frame, equal sizes
// and exactly four bytes per pixel. Sizes stop at 0xffff because GIF stores them in 16 bits.
bool GifEncoder::CheckFrames(const ClipFrames& frames, int frameRate, std::string& error) {
    if (frames.empty()) {
        error = "the clip has no frames";
        return false;
    }
    const int width = frames.front().width;
    const int height = frames.front().height;
    if (width <= 0 || height <= 0 || width > 0xffff || height > 0xffff || frameRate <= 0) {
        error = "the clip's size or frame rate is not usable";
        return false;
    }
    for (const Image& frame : frames) {
        if (frame.width != width || frame.height != height ||
            frame.rgba.size() != static_cast<std::size_t>(width) * height * 4) {
            error = "the clip's frames differ in size";
            return false;
        }
    }
    return true;
}

bool GifEncoder::Encode(const ClipFrames& frames, int frameRate, const GifEncodeSettings& settings,
                        std::vector<std::uint8_t>& gif, std::string& error, const Progress& progress) {
    if (!CheckFrames(frames, frameRate, error)) {
        return false;
    }
    Encoding encoding(frames, frameRate, settings, progress);
    return encoding.Run(gif, error);
}

// The report callback captures this object's address and the encoding refers to both that callback
// and the frames, so a State must stay where it was created. The encoding is declared after them
// and is therefore destroyed first.
struct GifSlicedEncoding::State {
    std::shared_ptr<const ClipFrames> frames;
    float progress = 0.0f;
    GifEncoder::Progress report = [this](float fraction) { progress = fraction; };
    std::unique_ptr<Encoding> encoding;
    std::vector<std::uint8_t> gif;
    std::string error;
    bool finished = false;
    bool failed = false;
};

// A missing or unusable clip leaves the object finished and failed from the start, with no
// encoding, so callers learn of it through Failed and Error.
GifSlicedEncoding::GifSlicedEncoding(std::shared_ptr<const ClipFrames> frames, int frameRate,
                                     const GifEncodeSettings& settings)
    : state_(std::make_unique<State>()) {
    state_->frames = std::move(frames);
    if (!state_->frames || !GifEncoder::CheckFrames(*state_->frames, frameRate, state_->error)) {
        if (!state_->frames) {
            state_->error = "the clip has been released";
        }
        state_->finished = state_->failed = true;
        return;
    }
    GifEncodeSettings one = settings;
    // Advance runs on the calling thread and uses worker slot 0 alone, so tables for more workers
    // would be wasted.
    one.threads = 1;
    state_->encoding = std::make_unique<Encoding>(*state_->frames, frameRate, one, state_->report);
}

GifSlicedEncoding::~GifSlicedEncoding() = default;

void GifSlicedEncoding::Advance(long budget) {
    if (state_->finished) {
        // Needed because the encoding is gone once finished; later calls do nothing.
        return;
    }
    bool done = false;
    if (!state_->encoding->Advance(budget, done, state_->gif, state_->error)) {
        state_->finished = state_->failed = true;
        state_->encoding.reset();
        return;
    }
    if (done) {
        state_->finished = true;
        // Frees the working tables at once; the GIF bytes live in the state and remain.
        state_->encoding.reset();
    }
}

// Also true after a failure, so check Failed before using the result.
bool GifSlicedEncoding::Finished() const {
    return state_->finished;
}

bool GifSlicedEncoding::Failed() const {
    return state_->failed;
}

const std::string& GifSlicedEncoding::Error() const {
    return state_->error;
}

// Stops at about 0.95 even on success, so completion has to be read from Finished.
float GifSlicedEncoding::Progress() const {
    return state_->progress;
}

// Returned by mutable reference, so a caller can move the bytes out. They are a complete file only
// once Finished is true and Failed is false.
std::vector<std::uint8_t>& GifSlicedEncoding::Gif() {
    return state_->gif;
}

}  // namespace engine
