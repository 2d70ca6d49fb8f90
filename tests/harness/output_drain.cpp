#include "output_drain.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace transcript {

OutputDrain::OutputDrain(int fd) : fd_(fd), thread_([this] { drain(); }) {}

OutputDrain::~OutputDrain() { close(); }

void OutputDrain::close() {
    if (fd_ < 0) return;
    stop_ = true;
    thread_.join();
    ::close(fd_);
    fd_ = -1;
}

// Until the end of the output, or until asked to stop and the pipe holds no
// more.  The short poll is how often a request to stop is seen.
void OutputDrain::drain() {
    char buffer[1 << 16];
    for (;;) {
        const bool stopping = stop_;
        pollfd p{fd_, POLLIN, 0};
        const int ready = poll(&p, 1, stopping ? 0 : 5);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            if (stopping || ready < 0) return;
            continue;
        }
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n > 0) {
            output_.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            return;
        }
    }
}

}  // namespace transcript
