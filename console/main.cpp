#include <csignal>

#include "console/commands.hpp"

int main() {
#ifdef SIGXFSZ
    // A file-size limit then fails the write, which the record file layer
    // reports as an I/O error, instead of killing the process mid-command.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    vanto::RODUZADO();
}
