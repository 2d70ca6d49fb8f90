#include "run_program.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>
#include <utility>

#include "become_program.hpp"
#include "output_drain.hpp"
#include "perform_action.hpp"
#include "program_input.hpp"
#include "work_files.hpp"

namespace transcript {
namespace {

namespace fs = std::filesystem;

std::string system_fault(const std::string& what) { return what + ": " + std::strerror(errno); }

// A pipe's two ends, closed when it goes.  Both are closed across the exec
// and lie above the standard descriptors, so that the child, moving its ends
// onto 0 and 1, cannot overwrite one with the other, and the program holds no
// end but its own: else closing the harness's end would not reach it.
struct Pipe {
    int reader = -1, writer = -1;

    bool open() {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return false;
        reader = fcntl(ends[0], F_DUPFD_CLOEXEC, 3);
        writer = fcntl(ends[1], F_DUPFD_CLOEXEC, 3);
        ::close(ends[0]);
        ::close(ends[1]);
        return reader >= 0 && writer >= 0;
    }
    static void close(int& fd) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    ~Pipe() {
        close(reader);
        close(writer);
    }
};

std::string lay_down(const RunRequest& request, const fs::path& work) {
    std::error_code ec;
    const RunOptions& options = request.options;
    if (!fs::create_directory(work, ec) || !write_image(work / "BULK", request.bulk) ||
        !write_image(work / "NEWBULK", request.newbulk))
        return "cannot lay down the case's files in " + work.string();
    if (options.bulk_directory && !fs::create_directory(work / "BULK", ec))
        return "cannot make BULK a directory in " + work.string();
    if (options.bulk_mode >= 0 && chmod((work / "BULK").c_str(), static_cast<mode_t>(options.bulk_mode)) != 0)
        return system_fault("cannot set the permission bits of BULK");
    return {};
}

Progress wait_for_exit(pid_t pid, Deadline deadline, int& wstatus, std::string& fault) {
    for (;;) {
        const pid_t done = waitpid(pid, &wstatus, WNOHANG);
        if (done == pid) return Progress::done;
        if (done < 0 && errno != EINTR) {
            fault = system_fault("waitpid failed");
            return Progress::unknown;
        }
        if (std::chrono::steady_clock::now() > deadline) return Progress::timed_out;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The program's run in `work`, from the first stage's actions to its end; the
// fault that stopped it, if any.  On a fault or at the deadline the program is
// killed.
std::string run_stages(const RunRequest& request, const fs::path& work, const fs::path& errors, RunResult& result) {
    const RunOptions& options = request.options;
    Pipe input, output;
    if (!options.closed[0] && !input.open()) return system_fault("cannot make the input pipe");
    if (!options.closed[1] && !output.open()) return system_fault("cannot make the output pipe");
    std::optional<OutputDrain> drain;
    if (output.reader >= 0) drain.emplace(std::exchange(output.reader, -1));

    const auto act = [&](const Stage& stage) -> std::string {
        for (const Action& a : stage.actions) {
            if (a.kind == Action::Kind::close_stdout) {
                if (drain) drain->close();
            } else if (std::string why = perform_action(a, work); !why.empty()) {
                return why;
            }
        }
        return {};
    };
    const std::vector<Stage>& stages = request.stages;
    if (!stages.empty())
        if (std::string why = act(stages[0]); !why.empty()) return why;
    if (options.directory_mode >= 0 && chmod(work.c_str(), static_cast<mode_t>(options.directory_mode)) != 0)
        return system_fault("cannot set the permission bits of the working directory");

    const std::string work_dir = work.string(), error_file = errors.string();
    const ChildSetup setup{request.binary.c_str(), work_dir.c_str(), input.reader, output.writer, error_file.c_str(),
                           &options};
    const pid_t pid = fork();
    if (pid < 0) return system_fault("fork failed");
    if (pid == 0) become_program(setup);
    Pipe::close(input.reader);
    Pipe::close(output.writer);
    if (input.writer >= 0) fcntl(input.writer, F_SETFL, O_NONBLOCK);

    const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::seconds(request.timeout_seconds);
    std::string fault;
    Progress progress = Progress::done;
    for (std::size_t k = 0; k < stages.size() && progress == Progress::done && fault.empty(); ++k) {
        if (k > 0) {
            progress = wait_for_read(pid, input.writer, deadline, fault);
            if (progress == Progress::done) fault = act(stages[k]);
        }
        if (progress == Progress::done && fault.empty() && stages[k].input)
            progress = feed_input(input.writer, *stages[k].input, deadline);
    }
    Pipe::close(input.writer);  // the end of the input
    int wstatus = 0;
    if (progress == Progress::done && fault.empty()) progress = wait_for_exit(pid, deadline, wstatus, fault);
    if (progress != Progress::done || !fault.empty()) {
        kill(pid, SIGKILL);
        waitpid(pid, &wstatus, 0);
        result.timed_out = progress == Progress::timed_out;
    }
    if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
    if (drain) {
        drain->close();
        result.output = drain->output();
    }
    return fault;
}

}  // namespace

RunResult run_program(const RunRequest& request) {
    // The program may leave its standard input unread and go: writing the
    // rest then fails with EPIPE, which must not end the harness.
    signal(SIGPIPE, SIG_IGN);
    RunResult result;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/transcript.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        result.fault = system_fault("mkdtemp failed");
        return result;
    }
    const fs::path root = pattern;
    const fs::path work = root / "work";  // the program's working directory holds its files only
    result.directory = root.string();

    result.fault = lay_down(request, work);
    struct stat laid{};
    if (result.fault.empty() && stat(work.c_str(), &laid) != 0) result.fault = system_fault("cannot stat " + work.string());
    if (result.fault.empty()) {
        result.fault = run_stages(request, work, root / "stderr", result);
        // The case or an action may have shut the directory: open it again
        // before its files are read back.
        chmod(work.c_str(), laid.st_mode & 07777);
        std::error_code ec;
        result.errors = read_file(root / "stderr");
        result.bulk = read_image(work / "BULK");
        result.bulk_is_directory = fs::is_directory(work / "BULK", ec);
        result.newbulk = read_image(work / "NEWBULK");
    }
    if (!request.keep_directory) {
        make_removable(work);
        std::error_code ec;
        fs::remove_all(root, ec);
        result.directory.clear();
    }
    return result;
}

}  // namespace transcript
