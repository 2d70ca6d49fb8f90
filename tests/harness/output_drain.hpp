// The program's standard output, read from its pipe on a thread of its own as
// it comes, so that a program that writes much never waits on a full pipe.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace transcript {

class OutputDrain {
public:
    explicit OutputDrain(int fd);  // the pipe's read end, which the drain now owns
    OutputDrain(const OutputDrain&) = delete;
    OutputDrain& operator=(const OutputDrain&) = delete;
    ~OutputDrain();

    // Reads what the pipe holds now, then closes the read end: the program's
    // next write to its standard output fails with EPIPE.  What the program
    // writes while this runs may or may not be read, so call it when it waits
    // for input or has exited.  A second call does nothing.
    void close();

    // What was read; whole once close() has returned.
    const std::string& output() const { return output_; }

private:
    void drain();

    int fd_;
    std::atomic<bool> stop_{false};
    std::string output_;
    std::thread thread_;
};

}  // namespace transcript
