/*
 * Moves whole files between memory and disk in binary, and reopens directories for cleanup; failed
 * permission changes go unreported.
 */
#include "work_files.hpp"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace transcript {

namespace fs = std::filesystem;

bool write_image(const fs::path& path, const FileImage& image) {
    // An image that exists with no bytes still goes on, and makes an empty file.
    if (!image.exists) return true;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.bytes.data()), static_cast<std::streamsize>(image.bytes.size()));
    return static_cast<bool>(out);
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

FileImage read_image(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return FileImage{};
    const std::string bytes = read_file(path);
    return FileImage{true, std::vector<unsigned char>(bytes.begin(), bytes.end())};
}

void make_removable(const fs::path& directory) {
    // Comes before the listing: without read permission the iterator could not open the directory,
    // and the loop would end at once.
    chmod(directory.c_str(), 0700);
    std::error_code ec;
    // Links are passed over because chmod follows them and would change the target's bits.
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec)) chmod(it->path().c_str(), 0700);
}

}  // namespace transcript
