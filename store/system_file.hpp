// The system's files under the record file layer: open by name, one look at a
// file, transfers of bytes at an offset, the process's file-size limit.  Every
// call reports failure by its result and leaves the cause in errno; the layer
// above decides what a failure means.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vanto::sysfile {

// A file as the system knows it, whatever names it has.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileId&, const FileId&) = default;
};

// What one look at a file tells.
struct Description {
    FileId id;
    bool regular = false;
    std::int64_t bytes = 0;
};

// What a name names now (following links).  `unknown` is a name the system
// cannot look up (no search permission on a directory of its path, a loop of
// links, a failing device): it tells nothing about the file the name names.
enum class Named { missing, file, unknown };

// One look at what `name` names; `seen` is set for `file`, which may be of any
// kind (seen.regular tells).
Named look_up(const char* name, Description& seen);

// Opens `name` for reading and writing, creating it when missing, or for
// reading only where it cannot be written.  The descriptor is never 0, 1 or 2,
// whatever the process was started with, so no report meant for a standard
// stream can land in the file.  Returns the descriptor, or -1 with errno the
// cause of the step that decided: the creation's for a missing file, the
// read-only open's for one that exists.
int open_file(const char* name, bool& writable);

// One look at an open file; false when the system cannot tell.
bool describe(int fd, Description& seen);

// The whole of `bytes` at `offset`.  `done` is how many were moved when the
// call returns, also when it fails; a read that meets the end of the file
// fails with errno 0.
bool read_at(int fd, unsigned char* bytes, std::size_t n, std::int64_t offset, std::size_t& done);
bool write_at(int fd, const unsigned char* bytes, std::size_t n, std::int64_t offset, std::size_t& done);

// Cuts the file to `bytes`.
bool truncate_file(int fd, std::int64_t bytes);

// The largest file the process may write (its file-size limit), or INT64_MAX.
std::int64_t file_size_limit();

bool close_file(int fd);

}  // namespace vanto::sysfile
