// The file actions of "--- then ACTION" sections, carried out in the run's
// working directory with the harness's own rights, as another process would
// do them between two of the program's commands.
#pragma once

#include <filesystem>
#include <string>

#include "case_file.hpp"

namespace transcript {

// Empty when the action worked, else what failed, with the case's line.  A
// write changes the file in place, as another program writing it would: the
// same inode, opened without truncation (created when there is none), its new
// bytes written and the file cut to their length; `start` in its directives
// is the file's bytes just before.  `close stdout` is no file action: the
// runner owns that pipe.
std::string perform_action(const Action& action, const std::filesystem::path& work);

}  // namespace transcript
