// The files of a run's working directory as the harness lays them down before
// the run and reads them back after it.
#pragma once

#include <filesystem>
#include <string>

#include "fixture.hpp"

namespace transcript {

// A new file of the image's bytes; nothing when the image has no file.
bool write_image(const std::filesystem::path& path, const FileImage& image);

// The bytes of a file; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// The file under that name, through a symbolic link; absent unless that is a
// regular file.
FileImage read_image(const std::filesystem::path& path);

// Gives the directory, and every directory directly in it, the bits to be
// listed and emptied, whatever the case did to them, so that the run's
// directory can be removed even by a user without the power to pass over
// permission bits.
void make_removable(const std::filesystem::path& directory);

}  // namespace transcript
