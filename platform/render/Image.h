#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace engine {

/// An allocator whose `resize` leaves new bytes as they come from the heap: a picture read back from the
/// GPU overwrites every byte, so filling megabytes with zeros first would only cost time.
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <typename U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

/// 8-bit RGBA pixels, top row first, rows packed without padding. Growing `rgba` leaves the new bytes
/// unset: whoever sizes it writes every pixel.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t, UninitializedAllocator<std::uint8_t>> rgba;

    /// Pointer to pixel (x, y), y counted from the top row.
    const std::uint8_t* At(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }

    /// Sizes the picture to `w` × `h` (pixels unset) and writes into every page of its memory, so that
    /// fresh memory takes its page faults here, ahead, rather than in the frame that first fills it
    /// (about half a millisecond a megabyte).
    void MakeMemory(int w, int h) {
        width = w;
        height = h;
        rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        constexpr std::size_t kPage = 4096;
        for (std::size_t i = 0; i < rgba.size(); i += kPage) {
            rgba[i] = 0;
        }
    }
};

}  // namespace engine
