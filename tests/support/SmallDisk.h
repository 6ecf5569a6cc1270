#pragma once

#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

/// A tmpfs of `kilobytes` at `path` while it lives; Mounted() is false where the machine cannot make one
/// (it needs root).
class SmallDisk {
public:
    SmallDisk(const std::string& path, int kilobytes) : path_(path) {
        std::filesystem::create_directories(path);
        const std::string options = "size=" + std::to_string(kilobytes) + "k";
        mounted_ = ::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (mounted_) {
            ::chmod(path.c_str(), 0777);
        }
    }
    ~SmallDisk() {
        if (mounted_) {
            ::umount2(path_.c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return mounted_; }
    /// Adds to the file `filler` on the disk until `kilobytes` (a multiple of 4) are left free; false when
    /// fewer are free already or the disk then has another amount free.
    bool LeaveFree(int kilobytes, const std::string& filler = "filler") const {
        const std::uintmax_t keep = static_cast<std::uintmax_t>(kilobytes) * 1024;
        const std::uintmax_t available = std::filesystem::space(path_).available;
        if (available < keep) {
            return false;
        }
        std::ofstream out(path_ + "/" + filler, std::ios::binary | std::ios::app);
        const std::string block(4096, '\0');
        for (std::uintmax_t left = available - keep; left > 0 && out;) {
            const std::uintmax_t size = std::min<std::uintmax_t>(left, block.size());
            out.write(block.data(), static_cast<std::streamsize>(size));
            left -= size;
        }
        out.close();
        return !out.fail() && std::filesystem::space(path_).available == keep;
    }

private:
    std::string path_;
    bool mounted_ = false;
};
