#include "store/record_file.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "store/bucom.hpp"
#include "store/record_run.hpp"
#include "store/run_end.hpp"
#include "store/system_file.hpp"
#include "store/word_codec.hpp"

namespace vanto::recfile {
namespace {

struct Unit {
    Unit(std::int32_t n, const char* file_name) : number(n), name(file_name) {}
    std::int32_t number;
    const char* name;
    int fd = -1;
    bool writable = false;
    sysfile::FileId id;              // the file connected, whatever its name is now
    std::int64_t bytes = 0;          // the file's length, the records still to write included
    std::int64_t stored_bytes = 0;   // what the file itself holds now
    RecordRun pending;               // written records not yet in the file; zero past their words
    RecordRun ahead;                 // records read from the file, with those after them
    std::int64_t ahead_size = 1;     // records the next read brings: grows while reads go in order
};

std::array<Unit, 2> units{Unit{BULK_UNIT, "BULK"}, Unit{COPY_UNIT, "NEWBULK"}};

FaultPlan fault_plan;
volatile bool memory_short = false;

void answer_memory_short();
std::int64_t transfers = 0;

Unit* find(std::int32_t number) {
    for (Unit& u : units)
        if (u.number == number) return &u;
    return nullptr;
}

Unit& named_unit(std::int32_t number) {
    answer_memory_short();
    Unit* u = find(number);
    if (u == nullptr) io_error("UNIT " + std::to_string(number), "NO FILE BELONGS TO THIS UNIT");
    return *u;
}

Unit& connected(std::int32_t number) {
    Unit& u = named_unit(number);
    if (u.fd < 0) io_error(u.name, "FILE IS NOT OPEN");
    return u;
}

// Counts a transfer at the level the plan names; true when the plan fails it.
bool plan_fails(bool at_file) {
    if (fault_plan.at_file != at_file) return false;
    ++transfers;
    return fault_plan.fail_transfer > 0 &&
           (transfers == fault_plan.fail_transfer || (fault_plan.every_later && transfers > fault_plan.fail_transfer));
}

void check_call(const Unit& u, std::int64_t record, std::int64_t words) {
    if (record <= 0) io_error(u.name, record, "RECORD NUMBER IS NOT POSITIVE");
    if (words > SEGMENT_WORDS) io_error(u.name, record, "TRANSFER LONGER THAN A SEGMENT");
    if (plan_fails(false)) io_error(u.name, record, "INJECTED FAULT");
}

// Writes the gathered records into the file, in record order.  A failure names
// the first record that did not reach the file whole; it is reported unless
// `quietly`, at the end of a run.
void write_pending(Unit& u, bool quietly) {
    RecordRun& run = u.pending;
    if (run.count == 0) return;
    const std::int64_t first = run.first;
    const unsigned char* bytes = run.at(first);
    std::int64_t records = run.count, injected = 0;
    run.clear();
    for (std::int64_t k = 0; k < records; ++k)
        if (plan_fails(true)) {
            injected = first + k;
            records = k;
            break;
        }
    std::size_t done = 0;
    errno = 0;
    const bool ok = sysfile::write_at(u.fd, bytes, static_cast<std::size_t>(records * RECORD_BYTES),
                                      (first - 1) * RECORD_BYTES, done);
    const int error = errno;
    u.stored_bytes = std::max(u.stored_bytes, (first - 1) * RECORD_BYTES + static_cast<std::int64_t>(done));
    if ((ok && injected == 0) || quietly) return;
    if (!ok) io_error(u.name, first + static_cast<std::int64_t>(done) / RECORD_BYTES, system_cause("WRITE FAILED", error));
    io_error(u.name, injected, "INJECTED FAULT");
}

// Brings record `record` and up to ahead_size - 1 records after it from the file.
void read_ahead(Unit& u, std::int64_t record) {
    write_pending(u, false);
    RecordRun& run = u.ahead;
    const bool in_order = run.count > 0 && record == run.first + run.count;
    run.clear();
    if (plan_fails(true)) io_error(u.name, record, "INJECTED FAULT");
    u.ahead_size = in_order ? std::min(u.ahead_size * 2, run.room()) : 1;
    const std::int64_t count = std::clamp<std::int64_t>(u.stored_bytes / RECORD_BYTES - record + 1, 1, u.ahead_size);
    run.first = record;
    std::size_t done = 0;
    errno = 0;
    sysfile::read_at(u.fd, run.at(record), static_cast<std::size_t>(count * RECORD_BYTES), (record - 1) * RECORD_BYTES,
                     done);
    const int error = errno;
    // The file may have been cut short by another program: keep what it held.
    run.count = static_cast<std::int64_t>(done) / RECORD_BYTES;
    if (run.count > 0) return;
    if (error == 0) io_error(u.name, record, "RECORD LIES BEYOND THE END OF THE FILE");
    io_error(u.name, record, system_cause("READ FAILED", error));
}

void disconnect(Unit& u, bool quietly) {
    if (u.fd < 0) return;
    write_pending(u, quietly);
    const int fd = u.fd;
    u.fd = -1;
    u.ahead.clear();
    errno = 0;
    if (!sysfile::close_file(fd) && !quietly) io_error(u.name, system_cause("CLOSE FAILED", errno));
}

// Takes the connected file's length anew and forgets what was read ahead.  A
// directory or a device under the file's name is no record file, whatever the
// system below would make of it.
void look_again(Unit& u) {
    write_pending(u, false);
    u.ahead.clear();
    u.ahead_size = 1;
    bool regular = false;
    errno = 0;
    if (!sysfile::describe(u.fd, u.id, regular, u.stored_bytes))
        io_error(u.name, system_cause("CANNOT FIND THE END OF THE FILE", errno));
    if (!regular) {
        disconnect(u, true);
        io_error(u.name, "NOT A REGULAR FILE");
    }
    u.bytes = u.stored_bytes;
}

void connect(Unit& u) {
    errno = 0;
    u.fd = sysfile::open_file(u.name, u.writable);
    if (u.fd < 0) io_error(u.name, system_cause("CANNOT OPEN THE FILE", errno));
    look_again(u);
}

// Every unit disconnected: the layer is as at the start of a run, memory
// given back included.
void disconnect_all(bool quietly) {
    for (Unit& u : units) disconnect(u, quietly);
    for (Unit& u : units) {
        u.pending.start_afresh();
        u.ahead.start_afresh();
    }
}

}  // namespace

void open(std::int32_t number) {
    Unit& u = named_unit(number);
    sysfile::FileId now;
    const sysfile::Named named = sysfile::look_up(u.name, now);
    if (named == sysfile::Named::other) io_error(u.name, "NOT A REGULAR FILE");
    if (u.fd >= 0 && named == sysfile::Named::regular && now == u.id) {
        look_again(u);
        return;
    }
    // Moved, removed or replaced since the unit was connected: whatever was
    // written to the old file stays there, and the unit follows the name.
    disconnect(u, false);
    connect(u);
}

bool is_open(std::int32_t number) {
    const Unit* u = find(number);
    return u != nullptr && u->fd >= 0;
}

void refresh(std::int32_t number) { look_again(connected(number)); }

bool same_file(std::int32_t number, std::int32_t other) {
    const Unit* a = find(number);
    const Unit* b = find(other);
    return a != nullptr && b != nullptr && a != b && a->fd >= 0 && b->fd >= 0 && a->id == b->id;
}

void read(std::int32_t number, std::int64_t record, WordSpan words) {
    Unit& u = connected(number);
    check_call(u, record, words.size());
    if (record > u.bytes / RECORD_BYTES) io_error(u.name, record, "RECORD LIES BEYOND THE END OF THE FILE");
    const unsigned char* bytes;
    if (u.pending.holds(record)) {
        bytes = u.pending.at(record);
    } else {
        if (!u.ahead.holds(record)) read_ahead(u, record);
        bytes = u.ahead.at(record);
    }
    get_words(words, bytes);
}

void write(std::int32_t number, std::int64_t record, ConstWords words) {
    Unit& u = connected(number);
    check_call(u, record, words.size());
    if (!u.writable) io_error(u.name, record, "FILE IS OPEN FOR READING ONLY");
    if (u.ahead.holds(record)) u.ahead.clear();
    RecordRun& run = u.pending;
    if (!run.holds(record)) {
        if (run.count > 0 && (record != run.first + run.count || run.full())) write_pending(u, false);
        if (run.count == 0) run.first = record;
        run.count += 1;
    }
    // Nothing is ever written into the gathered records past their segment's
    // words, so the rest of each record stays as zero as the room began.
    unsigned char* bytes = run.at(record);
    put_words(bytes, words);
    std::memset(bytes + words.size() * WORD_BYTES, 0, static_cast<std::size_t>(SEGMENT_BYTES - words.size() * WORD_BYTES));
    u.bytes = std::max(u.bytes, record * RECORD_BYTES);
}

std::int64_t record_count(std::int32_t number) { return connected(number).bytes / RECORD_BYTES; }

std::string file_name(std::int32_t number) {
    const Unit* u = find(number);
    return u != nullptr ? u->name : "UNIT " + std::to_string(number);
}

void flush_all() {
    answer_memory_short();
    for (Unit& u : units)
        if (u.fd >= 0) write_pending(u, false);
}

void close_all() { disconnect_all(false); }

void close_all_quietly() { disconnect_all(true); }

bool give_back_memory() {
    bool gave = false;
    for (Unit& u : units) {
        if (u.fd >= 0) write_pending(u, false);
        u.ahead_size = 1;
        const bool pending = u.pending.give_back();
        const bool ahead = u.ahead.give_back();
        gave = gave || pending || ahead;
    }
    return gave;
}

void memory_is_short() noexcept { memory_short = true; }

namespace {
void answer_memory_short() {
    if (!memory_short) return;
    memory_short = false;
    give_back_memory();
}
}  // namespace

void set_fault_plan(FaultPlan plan) {
    fault_plan = plan;
    transfers = 0;
}

std::int64_t transfer_count() { return transfers; }

}  // namespace vanto::recfile
