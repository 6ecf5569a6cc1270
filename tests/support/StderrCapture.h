#pragma once

#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace engine {

// Collects what is written to stderr while it lives, through a pipe rather than a file so that tests
// which limit file sizes still see the log lines.
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        if (::pipe(pipe_) == 0) {
            ::fcntl(pipe_[1], F_SETFL, O_NONBLOCK);
            saved_ = ::dup(STDERR_FILENO);
            ::dup2(pipe_[1], STDERR_FILENO);
        }
    }
    ~StderrCapture() { Finish(); }

    // Restores stderr and returns everything written since construction.
    std::string Finish() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            ::close(pipe_[1]);
            saved_ = -1;
            char buffer[4096];
            ssize_t n = 0;
            while ((n = ::read(pipe_[0], buffer, sizeof buffer)) > 0) {
                text_.append(buffer, static_cast<std::size_t>(n));
            }
            ::close(pipe_[0]);
        }
        return text_;
    }

private:
    int pipe_[2] = {-1, -1};
    int saved_ = -1;
    std::string text_;
};

// Number of lines in `text` that contain `part`.
inline int CountLinesWith(const std::string& text, const std::string& part) {
    int count = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (text.substr(start, end - start).find(part) != std::string::npos) {
            ++count;
        }
        start = end + 1;
    }
    return count;
}

}  // namespace engine
