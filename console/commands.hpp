// The console's commands, as the command loop dispatches them.  Each runs on
// the folded command line in CMDLIN / CMDCHR; the record commands are entered
// after BUOPNU has loaded the store block.
#pragma once

namespace vanto {

void RODUZADO();  // the program: start, INITIALIZE, the loop; never returns

void initialize();         // INITIALIZE (first line only)
void file_statistics();    // S, LS
void command_summary();    // ?
void segment_dump();       // a line whose first field is a number
void record_status();      // L NM IBR
void rename_or_delete();   // R NM,IBR [NNM,NIBR]

enum class WalkMode { list_only, copy };
void list_or_copy(WalkMode mode);  // LA / CA, and C

}  // namespace vanto
