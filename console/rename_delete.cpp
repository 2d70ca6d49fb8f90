// R NM,IBR NNM,NIBR renames a record; R NM,IBR deletes it.  Both edit the
// directory alone: a rename gives the entry its new key and puts it last, out of
// key order, with its IAD unchanged; a delete drops the entry and leaves the
// record's segments allocated until a compressed copy leaves them behind.  Only
// the directory records are written; record 1 and the data segments are not.

#include "console/command_line.hpp"
#include "console/commands.hpp"
#include "console/directory_append.hpp"
#include "console/fields.hpp"
#include "console/linear_lookup.hpp"
#include "store/bucom.hpp"
#include "store/bulk_open.hpp"
#include "store/close_report.hpp"
#include "store/line_format.hpp"
#include "store/word_mover.hpp"

namespace vanto {
namespace {

// What the command line asks for.
struct Request {
    Name nm = NO_NAME;
    std::int32_t ibr = 0;
    bool rename = false;
    Name nnm = NO_NAME;
    std::int32_t nibr = 0;
};

// The fields from column 2 on, each search starting after the field before.
// Once a search finds no field the line holds no further one.  A name where a
// code is expected gives the code 0.
Request read_request() {
    Request r;
    const ConstWords line = cmdchr();
    int ipos = 2, iend = 0, iftyp = 0;
    FieldValue val;
    auto next_field = [&] {
        ipos = iend + 1;
        GETFLD(line, ipos, iend, val, iftyp);
        return ipos != 0;
    };

    GETFLD(line, ipos, iend, val, iftyp);
    if (ipos == 0) return r;
    GETNAM(line.from(ipos), r.nm);
    if (!next_field()) return r;
    r.ibr = integer_value(val, iftyp);
    if (!next_field()) return r;
    r.rename = true;  // any third field, an empty one included
    GETNAM(line.from(ipos), r.nnm);
    if (!next_field()) return r;
    r.nibr = integer_value(val, iftyp);
    return r;
}

void no_such_record(const Request& r) {
    print(" NO SUCH RECORD IN FILE;", A8(r.nm.first, r.nm.second), I(11, r.ibr));
}

}  // namespace

void rename_or_delete() {
    const Request r = read_request();

    // The directory again, as the file holds it now.
    load_header_and_directory();

    // An empty directory ends here, before the target is looked up.
    if (BUCOM.DIRECTORY_USED <= EMPTY_DIRECTORY_USED) {
        no_such_record(r);
        return;
    }
    std::int32_t i = 0;
    if (r.rename) {
        FINDC(r.nnm, r.nibr, i);
        if (i != 0) {
            print(" TARGET NAME ALREADY EXISTS, ", A8(r.nnm.first, r.nnm.second), I(11, r.nibr));
            return;
        }
    }
    FINDC(r.nm, r.ibr, i);
    if (i == 0) {
        no_such_record(r);
        return;
    }

    WordSpan budir = BUCOM.budir();
    const std::int32_t iad = budir(i + 3);
    const std::int32_t following = BUCOM.DIRECTORY_USED - ENTRY_WORDS - i;
    if (following > 0)
        DAMOVE(4, following, budir.range(i + ENTRY_WORDS, i + ENTRY_WORDS + following - 1),
               budir.range(i, i + following - 1));
    // The four words after the new end keep the former last entry.
    BUCOM.DIRECTORY_USED -= ENTRY_WORDS;
    if (r.rename) STD(r.nnm, r.nibr, iad);

    BUCOM.BUNWR = 2;  // the report counts the one directory write
    BUCLOS();
    print(" DONE");
    write_directory_records(BUCOM.BUNIT, BUCOM.DIRECTORY_START);
}

}  // namespace vanto
