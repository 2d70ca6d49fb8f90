/*
 * Runs the console program inside the fuzzing process, once per input. prepare_process must come
 * first, because it moves to a private directory and makes the end of a run an exception that
 * run_session can catch. Targets then put their files in place, run a session, and compare or
 * check the files it leaves. A check that fails prints its reason and aborts.
 */
#include "fuzz/fuzz_run.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "console/commands.hpp"
#include "store/bucom.hpp"
#include "store/console_io.hpp"
#include "store/date_block.hpp"
#include "store/record_file.hpp"
#include "store/run_end.hpp"
#include "tests/support/bulk_checker.hpp"

namespace vanto::fuzz {

void prepare_process() {
    // The static initialiser runs on the first call only, so every target can call this for each
    // input.
    static const bool prepared = [] {
        // A private directory for this process, so that parallel jobs do not share files.
        std::string dir = (std::filesystem::temp_directory_path() / "roduzado-fuzz-XXXXXX").string();
        if (mkdtemp(dir.data()) == nullptr || chdir(dir.c_str()) != 0) std::abort();
        set_end_handler(throw_run_ended);
        return true;
    }();
    (void)prepared;
}

void put_file(const char* name, std::string_view bytes, bool present) {
    // The old file goes first in either case, so nothing from an earlier input remains.
    std::remove(name);
    if (!present) return;
    std::FILE* f = std::fopen(name, "wb");
    if (f == nullptr) std::abort();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::optional<std::string> file_bytes(const char* name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return std::nullopt;
    // An existing empty file gives an empty string, which differs from the nullopt of a missing
    // one.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool SessionEnd::copy_completed() const {
    return status == 0 && output.find(" COMPRESSED BULK FILE CLOSED.") != std::string::npos;
}

SessionEnd run_session(std::string input) {
    // The program keeps its state in globals, so each one is reset here; otherwise a result would
    // depend on the inputs before it.
    BUCOM = Bucom{};
    ITRACE = 0;
    TMCOM = Tmcom{};
    recfile::close_all_quietly();
    recfile::set_fault_plan({});
    use_memory_console(std::move(input));
    SessionEnd end{-1, {}};
    // The command loop has no exit of its own: the session comes back through RunEnded, whose
    // status replaces the -1.
    try {
        RODUZADO();
    } catch (const RunEnded& e) {
        end.status = e.status;
    }
    recfile::close_all_quietly();
    end.output = take_console_output();
    return end;
}

bool sound(std::string_view bytes, bool sorted) { return testing::check_bulk_bytes(bytes, {sorted}).empty(); }

void require_sound(const char* name, bool sorted) {
    const std::optional<std::string> bytes = file_bytes(name);
    // A file that does not exist passes.
    if (!bytes) return;
    const auto faults = testing::check_bulk_bytes(*bytes, {sorted});
    if (faults.empty()) return;
    std::printf("%s is not a sound bulk file after the run:\n", name);
    for (const std::string& f : faults) std::printf("  %s\n", f.c_str());
    // abort does not flush stdio buffers, so without this the findings could be lost.
    std::fflush(stdout);
    std::abort();
}

void require(bool holds, const char* what) {
    if (holds) return;
    std::printf("%s\n", what);
    std::fflush(stdout);
    std::abort();
}

}  // namespace vanto::fuzz
