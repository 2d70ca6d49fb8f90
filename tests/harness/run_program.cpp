/*
 * Runs a program in its own temporary directory and gathers what it wrote, how it ended and the
 * files it left. The parent lays down the files and forks; the child connects its streams to files
 * and executes the program, while the parent polls for its end or the deadline. The results are
 * read back only after that wait, and the directory is then removed unless the request keeps it.
 * Failures in the parent are reported in the result's fault, while those in the child show as exit
 * status 125, 126 or 127.
 */
#include "run_program.hpp"

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace transcript {
namespace {

namespace fs = std::filesystem;

bool write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// An image that does not exist counts as success and makes no file, which keeps an absent file
// distinct from an empty one.
bool write_image(const fs::path& path, const FileImage& image) {
    if (!image.exists) return true;
    return write_file(path, std::string(image.bytes.begin(), image.bytes.end()));
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A missing path or a directory gives an image with exists false; a file of no bytes gives exists
// true. The error_code form keeps a missing path from throwing.
FileImage read_image(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return FileImage{};
    const std::string bytes = read_file(path);
    return FileImage{true, std::vector<unsigned char>(bytes.begin(), bytes.end())};
}

// Uses write and _exit, which are allowed between fork and exec and do not flush the stream
// buffers copied from the parent, so its pending output is not printed twice.
[[noreturn]] void child_fails(const char* message, std::size_t length) {
    [[maybe_unused]] ssize_t n = write(2, message, length);
    _exit(125);
}

// In the child, as root: give up the powers that pass over permission bits, so
// that a read-only or unreadable BULK is what it is for an ordinary user.  They
// are dropped from the bounding and inheritable sets, so that the program does
// not get them back when it is executed; where that is not allowed, the child
// becomes the user nobody instead.
void drop_privileges() {
    if (geteuid() != 0) return;
    bool dropped = true;
    // The first failure leaves dropped false and skips the remaining calls, which leads to the
    // change of user below.
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        dropped = dropped && prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) == 0;
    prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
    // Process 0 means the caller. Version 3 of the interface passes 64 bits in two elements, and
    // the three capabilities have numbers below 32, so all their bits are in data[0].
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    dropped = dropped && syscall(SYS_capget, &header, data) == 0;
    // When root executes a program, it gains the inheritable and bounding sets, so clearing the
    // effective bits alone would not last past execl.
    data[0].inheritable = data[1].inheritable = 0;
    data[0].effective &= ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH | 1u << CAP_FOWNER);
    dropped = dropped && syscall(SYS_capset, &header, data) == 0;
    if (dropped) return;
    const gid_t nobody = 65534;
    // The order matters: groups and group ID go first, because after setuid the process may no
    // longer change them.
    if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) {
        static const char message[] = "transcript harness: cannot run the program unprivileged\n";
        child_fails(message, sizeof message - 1);
    }
}

// In the child: connect the three streams, set the limits and become the
// program.  Only async-signal-safe calls from here on.
[[noreturn]] void become_program(const char* work, const char* in, const char* out, const char* err,
                                 const char* binary, const RunOptions& options) {
    // The streams are opened before chdir, so their paths still hold if the temporary directory
    // was given as a relative path.
    const int fd_in = open(in, O_RDONLY);
    const int fd_out = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int fd_err = open(err, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Exits without a message because standard error may not be connected yet.
    if (fd_in < 0 || fd_out < 0 || fd_err < 0 || chdir(work) != 0 || dup2(fd_in, 0) < 0 || dup2(fd_out, 1) < 0 ||
        dup2(fd_err, 2) < 0)
        _exit(126);
    close(fd_in);
    close(fd_out);
    close(fd_err);
    // A negative limit leaves the inherited one, while 0 is a real limit. It also applies to the
    // captured output and error files, since the program writes those itself.
    if (options.file_size_limit >= 0) {
        const rlimit limit{static_cast<rlim_t>(options.file_size_limit), static_cast<rlim_t>(options.file_size_limit)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            static const char message[] = "transcript harness: cannot set the file-size limit\n";
            child_fails(message, sizeof message - 1);
        }
    }
    // Comes after the opens and chdir: mkdtemp makes a directory that only its owner may enter,
    // which the user nobody could not reach by path.
    if (options.unprivileged) drop_privileges();
    // Returns only on failure. The path is not searched for in PATH, and a relative one would be
    // resolved from the work directory, which is current by now.
    execl(binary, binary, static_cast<char*>(nullptr));
    static const char message[] = "transcript harness: cannot execute the program\n";
    [[maybe_unused]] ssize_t n = write(2, message, sizeof message - 1);
    _exit(127);
}

}  // namespace

RunResult run_program(const RunRequest& request) {
    RunResult result;
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp overwrites the six X in place, so the pattern must
    // be a writable string.
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/transcript.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        result.fault = "mkdtemp failed: " + std::string(std::strerror(errno));
        return result;
    }
    const fs::path root = pattern;
    const fs::path work = root / "work";  // the program's working directory holds its files only
    result.directory = root.string();
    // These strings are built before the fork so that the child needs only their pointers and
    // allocates nothing.
    const std::string in = (root / "stdin").string(), out = (root / "stdout").string(),
                      err = (root / "stderr").string(), work_dir = work.string();

    std::error_code ec;
    fs::create_directory(work, ec);
    const RunOptions& options = request.options;
    // The first step that fails sets the fault and skips the rest, so the fork is reached only
    // when all files are in place.
    if (ec || !write_file(in, request.input) || !write_image(work / "BULK", request.bulk) ||
        !write_image(work / "NEWBULK", request.newbulk)) {
        result.fault = "cannot lay down the case's files in " + root.string();
    } else if (options.bulk_directory && !fs::create_directory(work / "BULK", ec)) {
        result.fault = "cannot make BULK a directory in " + root.string();
    } else if (options.bulk_mode >= 0 && chmod((work / "BULK").c_str(), static_cast<mode_t>(options.bulk_mode)) != 0) {
        result.fault = "cannot set the permission bits of BULK: " + std::string(std::strerror(errno));
    } else if (const pid_t pid = fork(); pid < 0) {
        result.fault = "fork failed: " + std::string(std::strerror(errno));
    } else if (pid == 0) {
        // Does not return, so the child never reaches the cleanup below.
        become_program(work_dir.c_str(), in.c_str(), out.c_str(), err.c_str(), request.binary.c_str(), options);
    } else {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(request.timeout_seconds);
        int wstatus = 0;
        for (;;) {
            // WNOHANG returns 0 while the child runs, which leads on to the deadline check and a
            // sleep of one millisecond. An interrupted call is retried the same way.
            const pid_t done = waitpid(pid, &wstatus, WNOHANG);
            if (done == pid) break;
            if (done < 0 && errno != EINTR) {
                result.fault = "waitpid failed: " + std::string(std::strerror(errno));
                break;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                // Waits without a time limit to reap the killed child, so no zombie stays behind
                // and its files are no longer being written by it when they are read.
                waitpid(pid, &wstatus, 0);
                result.timed_out = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A run killed at the deadline normally shows SIGKILL as its signal; timed_out tells it
        // from a program killed by someone else. If waitpid failed, wstatus is still 0, so fault
        // must be looked at before status.
        if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
        if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
        result.output = read_file(out);
        result.errors = read_file(err);
        result.bulk = read_image(work / "BULK");
        result.bulk_is_directory = fs::is_directory(work / "BULK", ec);
        result.newbulk = read_image(work / "NEWBULK");
    }
    // Also reached after a fault, so a failed setup leaves no directory behind unless it was to be
    // kept. Removal errors go into ec and do not change the result; the cleared name tells the
    // caller that nothing was kept.
    if (!request.keep_directory) {
        if (options.bulk_mode >= 0) chmod((work / "BULK").c_str(), 0644);
        fs::remove_all(root, ec);
        result.directory.clear();
    }
    return result;
}

}  // namespace transcript
