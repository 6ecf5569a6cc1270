#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/Image.h"

namespace engine {
namespace {

// How many of the pages that hold `image`'s pixels are backed by memory now.
std::size_t ResidentPages(const Image& image, std::size_t& pages) {
    const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(image.rgba.data());
    const std::uintptr_t first = (begin + pageSize - 1) / pageSize * pageSize;
    const std::uintptr_t last = (begin + image.rgba.size()) / pageSize * pageSize;
    pages = (last - first) / pageSize;
    std::vector<unsigned char> resident(pages);
    if (mincore(reinterpret_cast<void*>(first), last - first, resident.data()) != 0) {
        return 0;
    }
    std::size_t count = 0;
    for (unsigned char r : resident) {
        count += r & 1;
    }
    return count;
}

TEST(ImageTest, MakeMemorySizesThePictureAndBacksEveryPageBeforeItIsWritten) {
    // Pictures this big always come straight from the system, not yet backed by memory.
    Image plain;
    plain.rgba.resize(4096u * 4096u * 4u);
    std::size_t pages = 0;
    const std::size_t plainResident = ResidentPages(plain, pages);
    EXPECT_LT(plainResident, pages / 4) << "a fresh picture's pages are not backed yet";

    Image made;
    made.MakeMemory(4096, 4096);
    EXPECT_EQ(made.width, 4096);
    EXPECT_EQ(made.height, 4096);
    EXPECT_EQ(made.rgba.size(), 4096u * 4096u * 4u);
    const std::size_t madeResident = ResidentPages(made, pages);
    EXPECT_EQ(madeResident, pages);
    EXPECT_GT(pages, 4000u);
}

}  // namespace
}  // namespace engine
