#include "fuzz/fuzz_run.hpp"

#include <cstdio>
#include <stdlib.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/commands.hpp"
#include "store/bucom.hpp"
#include "store/console_io.hpp"
#include "store/date_block.hpp"
#include "store/record_file.hpp"
#include "store/run_end.hpp"

namespace vanto::fuzz {

void prepare_process() {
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
    std::remove(name);
    if (!present) return;
    std::FILE* f = std::fopen(name, "wb");
    if (f == nullptr) std::abort();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

int run_session(std::string input) {
    BUCOM = Bucom{};
    ITRACE = 0;
    TMCOM = Tmcom{};
    recfile::close_all_quietly();
    recfile::set_fault_plan({});
    use_memory_console(std::move(input));
    int status = -1;
    try {
        RODUZADO();
    } catch (const RunEnded& end) {
        status = end.status;
    }
    recfile::close_all_quietly();
    take_console_output();
    return status;
}

}  // namespace vanto::fuzz
