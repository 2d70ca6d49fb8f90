#include "console/command_line.hpp"

#include <string>

#include "console/fields.hpp"
#include "store/console_io.hpp"
#include "store/line_format.hpp"
#include "store/record_file.hpp"
#include "store/run_end.hpp"

namespace vanto {

std::array<char, LINE_COLUMNS> CMDLIN;
std::array<std::int32_t, LINE_COLUMNS> CMDCHR;
std::array<std::int32_t, 3> CMDKEY;

void read_command_line() {
    // Whatever a command wrote is in the files before the operator is asked
    // for anything: another program may look at them meanwhile.
    recfile::flush_all();
    std::string line;
    if (!get_line(line, LINE_COLUMNS)) {
        print(" DONE");
        normal_end();
    }
    line.resize(LINE_COLUMNS, ' ');
    for (int k = 0; k < LINE_COLUMNS; ++k) CMDLIN[static_cast<std::size_t>(k)] = line[static_cast<std::size_t>(k)];
    UPCASE(CMDLIN.data(), LINE_COLUMNS);
    for (int k = 1; k <= LINE_COLUMNS; ++k) CMDCHR[static_cast<std::size_t>(k - 1)] = column_word(column(k));
    for (int w = 0; w < 3; ++w)
        CMDKEY[static_cast<std::size_t>(w)] =
            text_word(std::string_view(CMDLIN.data() + std::ptrdiff_t{4} * w, 4));
}

}  // namespace vanto
