#include "become_program.hpp"

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace transcript {
namespace {

template <std::size_t N>
[[noreturn]] void child_fails(const char (&message)[N], int status = 125) {
    [[maybe_unused]] ssize_t n = write(2, message, N - 1);
    _exit(status);
}

// The descriptor as `target`, open across the exec.
bool move_to(int fd, int target) {
    if (fd == target) return fcntl(fd, F_SETFD, 0) == 0;
    if (dup2(fd, target) < 0) return false;
    close(fd);
    return true;
}

bool set_limit(int resource, long long bytes) {
    if (bytes < 0) return true;
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    return setrlimit(resource, &limit) == 0;
}

// As root: give up the powers that pass over permission bits, so that a
// read-only or unreadable BULK is what it is for an ordinary user.  They are
// dropped from the bounding and inheritable sets, so that the program does not
// get them back when it is executed; where that is not allowed, the child
// becomes the user nobody instead.
void drop_privileges() {
    if (geteuid() != 0) return;
    bool dropped = true;
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        dropped = dropped && prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) == 0;
    prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    dropped = dropped && syscall(SYS_capget, &header, data) == 0;
    data[0].inheritable = data[1].inheritable = 0;
    data[0].effective &= ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH | 1u << CAP_FOWNER);
    dropped = dropped && syscall(SYS_capset, &header, data) == 0;
    if (dropped) return;
    const gid_t nobody = 65534;
    if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
        child_fails("transcript harness: cannot run the program unprivileged\n");
}

}  // namespace

void become_program(const ChildSetup& setup) {
    signal(SIGPIPE, SIG_DFL);
    // Standard input and output first: the error file then cannot take the
    // number of either.
    if ((setup.input >= 0 && !move_to(setup.input, 0)) || (setup.output >= 0 && !move_to(setup.output, 1)))
        _exit(126);
    const int fd_err = open(setup.errors, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd_err < 0 || !move_to(fd_err, 2) || chdir(setup.work) != 0) _exit(126);
    const RunOptions& options = *setup.options;
    if (!set_limit(RLIMIT_FSIZE, options.file_size_limit))
        child_fails("transcript harness: cannot set the file-size limit\n");
    if (!set_limit(RLIMIT_AS, options.address_space_limit))
        child_fails("transcript harness: cannot set the address-space limit\n");
    if (options.unprivileged) drop_privileges();
    for (int fd = 0; fd < 3; ++fd)
        if (options.closed[static_cast<std::size_t>(fd)]) close(fd);
    execl(setup.binary, setup.binary, static_cast<char*>(nullptr));
    child_fails("transcript harness: cannot execute the program\n", 127);
}

}  // namespace transcript
