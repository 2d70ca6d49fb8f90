// The system's files under the record file layer: open by name, transfers of
// bytes at an offset, the identity of a file.  Every call reports failure by
// its result and leaves the cause in errno; the layer above decides what a
// failure means.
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

enum class Named { missing, regular, other, unknown };

// What `name` names now (following links); `id` is set for a regular file.
Named look_up(const char* name, FileId& id);

// Opens `name` for reading and writing, creating it when missing, or for
// reading only where it cannot be written.  Returns the descriptor, or -1
// with errno the cause of the step that decided: the creation's for a missing
// file, the read-only open's for one that exists.
int open_file(const char* name, bool& writable);

// The file's identity, kind and length; false when the system cannot tell.
bool describe(int fd, FileId& id, bool& regular, std::int64_t& bytes);

// The whole of `bytes` at `offset`.  `done` is how many were moved when the
// call returns, also when it fails; a read that meets the end of the file
// fails with errno 0.
bool read_at(int fd, unsigned char* bytes, std::size_t n, std::int64_t offset, std::size_t& done);
bool write_at(int fd, const unsigned char* bytes, std::size_t n, std::int64_t offset, std::size_t& done);

bool close_file(int fd);

}  // namespace vanto::sysfile
