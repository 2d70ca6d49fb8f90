#include "store/system_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vanto::sysfile {
namespace {

FileId id_of(const struct stat& st) {
    return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Calls transfer(done) until n bytes are moved; it returns what one pread or
// pwrite returns.  One that moves nothing fails with errno `at_nothing`.
template <class Transfer>
bool whole(std::size_t n, std::size_t& done, int at_nothing, Transfer transfer) {
    done = 0;
    while (done < n) {
        const ssize_t moved = transfer(done);
        if (moved < 0 && errno == EINTR) continue;
        if (moved < 0) return false;
        if (moved == 0) {
            errno = at_nothing;
            return false;
        }
        done += static_cast<std::size_t>(moved);
    }
    return true;
}

off_t at(std::int64_t offset, std::size_t done) { return static_cast<off_t>(offset) + static_cast<off_t>(done); }

}  // namespace

Named look_up(const char* name, FileId& id) {
    struct stat st {};
    if (::stat(name, &st) != 0) return errno == ENOENT ? Named::missing : Named::unknown;
    if (!S_ISREG(st.st_mode)) return Named::other;
    id = id_of(st);
    return Named::regular;
}

int open_file(const char* name, bool& writable) {
    writable = true;
    int fd = ::open(name, O_RDWR | O_CLOEXEC);
    if (fd >= 0) return fd;
    if (errno == ENOENT) return ::open(name, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    writable = false;
    fd = ::open(name, O_RDONLY | O_CLOEXEC);
    return fd;
}

bool describe(int fd, FileId& id, bool& regular, std::int64_t& bytes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    id = id_of(st);
    regular = S_ISREG(st.st_mode);
    bytes = st.st_size;
    return true;
}

bool read_at(int fd, unsigned char* bytes, std::size_t n, std::int64_t offset, std::size_t& done) {
    return whole(n, done, 0, [&](std::size_t d) { return ::pread(fd, bytes + d, n - d, at(offset, d)); });
}

bool write_at(int fd, const unsigned char* bytes, std::size_t n, std::int64_t offset, std::size_t& done) {
    return whole(n, done, EIO, [&](std::size_t d) { return ::pwrite(fd, bytes + d, n - d, at(offset, d)); });
}

bool close_file(int fd) { return ::close(fd) == 0 || errno == EINTR; }

}  // namespace vanto::sysfile
