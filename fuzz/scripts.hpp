// The command scripts of the bulk-bytes fuzzer, chosen by the input's first
// byte: each command that reads or writes BULK alone, and a few in a row.
#pragma once

#include <cstdint>
#include <string_view>

namespace vanto::fuzz {

struct Script {
    std::string_view input;
    bool one_command;  // a single command (a failure then must leave BULK as it was)
};

inline constexpr Script SCRIPTS[] = {
    {"S\n", true},
    {"L A 1\n", true},
    {"L B 2\n", true},
    {"L C 3\n", true},
    {"LA\n", true},
    {"C\n\n", true},
    {"C\n5\n", true},
    {"R A,1\n", true},
    {"R B,2 Z,9\n", true},
    {"R D,4 A,1\n", true},
    {"14 740\n", true},
    {"2 740\n", true},
    {"L A 1\nLA\nS\n", false},
    {"R A,1\nC\n\nLA\n", false},
    {"R C,3 E,5\nL E 5\nR B,2\nLA\n", false},
};
inline constexpr std::size_t SCRIPT_COUNT = sizeof SCRIPTS / sizeof SCRIPTS[0];

inline const Script& script_for(std::uint8_t chooser) { return SCRIPTS[chooser % SCRIPT_COUNT]; }

}  // namespace vanto::fuzz
