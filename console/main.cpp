#include <new>

#include "console/commands.hpp"
#include "console/process_start.hpp"
#include "store/run_end.hpp"

int main() {
    vanto::prepare_process();
    try {
        vanto::RODUZADO();
    } catch (const std::bad_alloc&) {
        // Memory refused where the program cannot do without it: a report, and
        // what was written so far in the files, never an abort.
        vanto::io_error("MEMORY", "NOT ENOUGH FOR THE RUN");
    }
}
