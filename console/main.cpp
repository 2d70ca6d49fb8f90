#include <new>

#include "console/commands.hpp"
#include "console/process_start.hpp"

int main() {
    vanto::prepare_process();
    try {
        vanto::RODUZADO();
    } catch (const std::bad_alloc&) {
        // Memory refused where the program cannot do without it.
        vanto::memory_ran_out();
    }
}
