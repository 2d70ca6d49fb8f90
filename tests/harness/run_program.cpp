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

bool write_image(const fs::path& path, const FileImage& image) {
    if (!image.exists) return true;
    return write_file(path, std::string(image.bytes.begin(), image.bytes.end()));
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

FileImage read_image(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return FileImage{};
    const std::string bytes = read_file(path);
    return FileImage{true, std::vector<unsigned char>(bytes.begin(), bytes.end())};
}

// In the child: connect the three streams and become the program.  Only
// async-signal-safe calls from here on.
[[noreturn]] void become_program(const char* work, const char* in, const char* out, const char* err,
                                 const char* binary) {
    const int fd_in = open(in, O_RDONLY);
    const int fd_out = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int fd_err = open(err, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd_in < 0 || fd_out < 0 || fd_err < 0 || chdir(work) != 0 || dup2(fd_in, 0) < 0 || dup2(fd_out, 1) < 0 ||
        dup2(fd_err, 2) < 0)
        _exit(126);
    close(fd_in);
    close(fd_out);
    close(fd_err);
    execl(binary, binary, static_cast<char*>(nullptr));
    static const char message[] = "transcript harness: cannot execute the program\n";
    [[maybe_unused]] ssize_t n = write(2, message, sizeof message - 1);
    _exit(127);
}

}  // namespace

RunResult run_program(const RunRequest& request) {
    RunResult result;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/transcript.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        result.fault = "mkdtemp failed: " + std::string(std::strerror(errno));
        return result;
    }
    const fs::path root = pattern;
    const fs::path work = root / "work";  // the program's working directory holds its files only
    result.directory = root.string();
    const std::string in = (root / "stdin").string(), out = (root / "stdout").string(),
                      err = (root / "stderr").string(), work_dir = work.string();

    std::error_code ec;
    fs::create_directory(work, ec);
    if (ec || !write_file(in, request.input) || !write_image(work / "BULK", request.bulk) ||
        !write_image(work / "NEWBULK", request.newbulk)) {
        result.fault = "cannot lay down the case's files in " + root.string();
    } else if (const pid_t pid = fork(); pid < 0) {
        result.fault = "fork failed: " + std::string(std::strerror(errno));
    } else if (pid == 0) {
        become_program(work_dir.c_str(), in.c_str(), out.c_str(), err.c_str(), request.binary.c_str());
    } else {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(request.timeout_seconds);
        int wstatus = 0;
        for (;;) {
            const pid_t done = waitpid(pid, &wstatus, WNOHANG);
            if (done == pid) break;
            if (done < 0 && errno != EINTR) {
                result.fault = "waitpid failed: " + std::string(std::strerror(errno));
                break;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &wstatus, 0);
                result.timed_out = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
        if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
        result.output = read_file(out);
        result.errors = read_file(err);
        result.bulk = read_image(work / "BULK");
        result.newbulk = read_image(work / "NEWBULK");
    }
    if (!request.keep_directory) {
        fs::remove_all(root, ec);
        result.directory.clear();
    }
    return result;
}

}  // namespace transcript
