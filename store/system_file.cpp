#include "store/system_file.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

// Offsets into the files are 64-bit on every build (the store library is built
// with _FILE_OFFSET_BITS=64): a 32-bit off_t would wrap a write to a record
// past 2 GB onto the first records, the header among them.
static_assert(sizeof(off_t) >= sizeof(std::int64_t), "the record file layer needs 64-bit file offsets");

namespace vanto::sysfile {
namespace {

constexpr int FIRST_FREE_DESCRIPTOR = 3;  // after standard input, output and error

Description description_of(const struct stat& st) {
    return Description{FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)},
                       S_ISREG(st.st_mode), static_cast<std::int64_t>(st.st_size)};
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

// A descriptor below 3 moved above the standard streams.
int above_standard_streams(int fd) {
    if (fd < 0 || fd >= FIRST_FREE_DESCRIPTOR) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, FIRST_FREE_DESCRIPTOR);
    const int error = errno;
    ::close(fd);
    errno = error;
    return moved;
}

}  // namespace

Named look_up(const char* name, Description& seen) {
    struct stat st {};
    if (::stat(name, &st) != 0) return errno == ENOENT || errno == ENOTDIR ? Named::missing : Named::unknown;
    seen = description_of(st);
    return Named::file;
}

int open_file(const char* name, bool& writable) {
    // Without waiting: a FIFO under the name must not hold the open up until
    // it is refused (a regular file does not heed the flag).
    constexpr int flags = O_CLOEXEC | O_NONBLOCK;
    writable = true;
    int fd = ::open(name, O_RDWR | flags);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(name, O_RDWR | O_CREAT | flags, 0666);
    } else if (fd < 0) {
        writable = false;
        fd = ::open(name, O_RDONLY | flags);
    }
    return above_standard_streams(fd);
}

bool describe(int fd, Description& seen) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    seen = description_of(st);
    return true;
}

bool read_at(int fd, unsigned char* bytes, std::size_t n, std::int64_t offset, std::size_t& done) {
    return whole(n, done, 0, [&](std::size_t d) { return ::pread(fd, bytes + d, n - d, at(offset, d)); });
}

bool write_at(int fd, const unsigned char* bytes, std::size_t n, std::int64_t offset, std::size_t& done) {
    return whole(n, done, EIO, [&](std::size_t d) { return ::pwrite(fd, bytes + d, n - d, at(offset, d)); });
}

bool truncate_file(int fd, std::int64_t bytes) { return ::ftruncate(fd, static_cast<off_t>(bytes)) == 0; }

std::int64_t file_size_limit() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur > static_cast<rlim_t>(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(limit.rlim_cur);
}

bool close_file(int fd) { return ::close(fd) == 0 || errno == EINTR; }

}  // namespace vanto::sysfile
