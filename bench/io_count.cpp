// Runs a program and writes what the system counted of its reads and writes,
// so that the benchmark can tell how many bytes a command brought in from the
// bulk file against the bytes it needed.
//
//   io_count REPORT PROGRAM [ARGUMENT...]
//
// The program inherits standard input, output and error.  Once it has ended,
// and before it is reaped, REPORT receives the four counts of its
// /proc/<pid>/io as one line "rchar wchar syscr syscw": the bytes its read and
// write calls moved (of every descriptor: the few bytes of standard input and
// output and of the loader's look at the shared libraries are among them) and
// the number of those calls.  The exit status is the program's own, or 128
// plus the signal that ended it.

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

// The counts of a process that has ended but is not yet reaped: its task,
// and with it the counts, stay until the parent waits for it without
// WNOWAIT.
bool write_counts(pid_t pid, const char* report) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::map<std::string, long long> count;
    std::string line;
    while (std::getline(io, line)) {
        std::istringstream fields(line);
        std::string name;
        long long value = 0;
        if (fields >> name >> value) count[name] = value;
    }
    for (const char* name : {"rchar:", "wchar:", "syscr:", "syscw:"})
        if (count.find(name) == count.end()) return false;
    std::ofstream out(report);
    out << count["rchar:"] << ' ' << count["wchar:"] << ' ' << count["syscr:"] << ' ' << count["syscw:"] << '\n';
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: io_count REPORT PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("io_count: fork");
        return 2;
    }
    if (pid == 0) {
        execvp(argv[2], argv + 2);
        std::fprintf(stderr, "io_count: %s: %s\n", argv[2], std::strerror(errno));
        _exit(127);
    }
    siginfo_t ended{};
    while (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) != 0)
        if (errno != EINTR) {
            std::perror("io_count: waitid");
            return 2;
        }
    const bool counted = write_counts(pid, argv[1]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) break;
    if (!counted) {
        std::fprintf(stderr, "io_count: cannot read /proc/%d/io\n", static_cast<int>(pid));
        return 2;
    }
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}
