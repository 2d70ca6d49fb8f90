/*
 * Feeds a program its input through a pipe and finds out when it has taken all of it and waits for
 * more. feed_input writes the bytes; wait_for_read then watches the pipe and the process until the
 * program sleeps in a read of descriptor 0 or has exited. Both give up once the deadline has
 * passed.
 */
#include "program_input.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

namespace transcript {
namespace {

constexpr auto POLL_STEP = std::chrono::milliseconds(1);

bool has_exited(pid_t pid) {
    siginfo_t info{};
    // WNOWAIT leaves an exited child to be reaped later. With WNOHANG the call also succeeds when
    // nothing has exited, and only si_pid, still 0 then, tells the two apart.
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

bool pipe_empty(int fd) {
    int waiting = 0;
    return ioctl(fd, FIONREAD, &waiting) == 0 && waiting == 0;
}

// The first two fields of /proc/PID/syscall: the system call in which the
// process sleeps and its first argument; "running" while it runs.  False when
// the file cannot be read.
bool current_syscall(pid_t pid, std::string& call, std::string& first) {
    const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[256];
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return false;
    text[n] = '\0';
    char first_field[32] = "", second_field[32] = "";
    std::sscanf(text, "%31s %31s", first_field, second_field);
    call = first_field;
    first = second_field;
    return true;
}

}  // namespace

Progress feed_input(int fd, std::string_view bytes, Deadline deadline) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            // A pipe may take only part of the bytes; the rest goes in the next round.
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (errno == EPIPE) {
            // The reader has closed its end, which counts as done. The error is seen only if
            // SIGPIPE does not end the harness first.
            return Progress::done;
        } else if (errno == EAGAIN || errno == EINTR) {
            if (std::chrono::steady_clock::now() > deadline) return Progress::timed_out;
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, static_cast<int>(POLL_STEP.count()));
        } else {
            return Progress::done;  // nothing the program could still read
        }
    }
    return Progress::done;
}

Progress wait_for_read(pid_t pid, int fd, Deadline deadline, std::string& fault) {
    const std::string read_call = std::to_string(SYS_read);
    for (;;) {
        if (has_exited(pid)) return Progress::done;
        // A read call alone proves nothing while bytes are waiting, since the program may be about
        // to wake and take them.
        if (pipe_empty(fd)) {
            std::string call, first;
            if (!current_syscall(pid, call, first)) {
                // The program may have exited since the check above, which is no fault.
                if (has_exited(pid)) return Progress::done;
                fault = "cannot read /proc/" + std::to_string(pid) + "/syscall to see whether the program waits for "
                        "input: " + std::strerror(errno);
                return Progress::unknown;
            }
            // The call is a decimal number and its argument hexadecimal, so 0x0 is standard input.
            if (call == read_call && first == "0x0") return Progress::done;
        }
        if (std::chrono::steady_clock::now() > deadline) return Progress::timed_out;
        std::this_thread::sleep_for(POLL_STEP);
    }
}

}  // namespace transcript
