// A small bulk file for the fuzzers, written by the store itself.
#pragma once

#include <string>

namespace vanto::fuzz {

// The bytes of a file holding plain records (one over two segments) and time
// series (one over two segments), keys A 1, B 2, C 3, D 4.
std::string sample_bulk();

}  // namespace vanto::fuzz
