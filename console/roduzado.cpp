// The command loop: the start and its two prompt lines, the INITIALIZE test of
// the first line, then prompt, read and dispatch until Q or end of input.

#include <string_view>

#include "console/command_line.hpp"
#include "console/commands.hpp"
#include "store/bucom.hpp"
#include "store/bulk_open.hpp"
#include "store/line_format.hpp"
#include "store/record_file.hpp"
#include "store/run_end.hpp"

namespace vanto {
namespace {

constexpr std::string_view PROMPT = " ENTER L, LA, LS, S, R, C, Q, OR ?";

// Columns 1 to 12 hold INITIALIZE and two blanks.
bool asks_for_initialize() {
    return CMDKEY[0] == text_word("INIT") && CMDKEY[1] == text_word("IALI") && CMDKEY[2] == text_word("ZE  ");
}

// Only columns 1 and 2 decide; the rest of the line is the command's own.
void dispatch() {
    const char c1 = column(1), c2 = column(2);
    switch (c1) {
    case 'R':
        BUOPNU();
        rename_or_delete();
        return;
    case 'C':
        BUOPNU();
        list_or_copy(c2 == 'A' ? WalkMode::list_only : WalkMode::copy);
        return;
    case 'L':
        if (c2 == 'S') {
            file_statistics();
            return;
        }
        BUOPNU();
        if (c2 == 'A')
            list_or_copy(WalkMode::list_only);
        else
            record_status();
        return;
    case 'Q':
        print(" DONE");
        normal_end();
    case 'S':
        file_statistics();
        return;
    case '?':
        command_summary();
        return;
    default:
        segment_dump();
        return;
    }
}

}  // namespace

void RODUZADO() {
    // A command's writes are gathered into transfers; they go out before each
    // line the command prints and before the next command is read, so the
    // gathering ends with the command.
    const recfile::Gathering gathering;
    ITRACE = 0;
    print(" ENTER \"INITIALIZE\" TO EMPTY AND RESET THE FILE; OR");
    print(PROMPT);
    read_command_line();
    if (asks_for_initialize())
        initialize();
    else
        dispatch();
    for (;;) {
        print(PROMPT);
        read_command_line();
        dispatch();
    }
}

void command_summary() {
    print(" BULK FILE MAINTENANCE. COMMANDS ARE:");
    print(" L NM IBR              LIST STATUS OF A RECORD.");
    print(" LA                    LIST STATUS OF ALL RECORDS.");
    print(" LS                    LIST FILE STATISTICS.");
    print(" C                     COPY AND COMPRESS FILE ONTO UNIT 1.");
    print(" Q                     TERMINATE THIS PROGRAM.");
    print(" R NM,IBR NNM,NIBR     RENAME RECORD NM,IBR TO NNM,NIBR.");
    print(" R NM,IBR              DELETE RECORD NM,IBR.");
    print(" S                     LIST FILE STATISTICS.");
}

}  // namespace vanto
