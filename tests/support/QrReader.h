#pragma once

#include <cstdio>
#include <string>

/// What Debian's QR reader (zbarimg) reads in the picture at `path`, without the newline; empty when it
/// finds no code. Bounded: it reads one file and ends, and is stopped after 20 s.
inline std::string ReadQrCode(const std::string& path) {
    std::string text;
    if (std::FILE* reader =
            ::popen(("timeout 20 zbarimg --raw -q '" + path + "' 2>/dev/null").c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, reader) != nullptr) {
            text += buffer;
        }
        ::pclose(reader);
    }
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}
