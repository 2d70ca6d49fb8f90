#include "store/record_file.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "store/bucom.hpp"
#include "store/run_end.hpp"
#include "store/word_codec.hpp"

namespace vanto::recfile {
namespace {

// Transfers are gathered into runs of whole records of at most this many
// records: consecutive writes go out in one transfer, and a read brings the
// records that follow along with it.
constexpr std::int64_t RUN_RECORDS = 88;  // about 1 MB

// A run of consecutive whole records in memory: first, first + 1, ...
struct Run {
    std::int64_t first = 0;
    std::int64_t count = 0;
    std::vector<unsigned char> bytes;

    bool holds(std::int64_t record) const { return record >= first && record < first + count; }
    unsigned char* at(std::int64_t record) { return bytes.data() + (record - first) * RECORD_BYTES; }
    void clear() { count = 0; }
};

struct Unit {
    Unit(std::int32_t n, const char* file_name) : number(n), name(file_name) {}
    std::int32_t number;
    const char* name;
    std::FILE* file = nullptr;
    bool writable = false;
    std::int64_t bytes = 0;          // the file's length, the records still to write included
    std::int64_t stored_bytes = 0;   // what the file itself holds now
    Run pending;                     // written records not yet in the file
    Run ahead;                       // records read from the file, with those after them
    std::int64_t ahead_size = 1;     // records the next read brings: grows while reads go in order
};

std::array<Unit, 2> units{Unit{BULK_UNIT, "BULK"}, Unit{COPY_UNIT, "NEWBULK"}};

FaultPlan fault_plan;
std::int64_t transfers = 0;

Unit* find(std::int32_t number) {
    for (Unit& u : units)
        if (u.number == number) return &u;
    return nullptr;
}

Unit& connected(std::int32_t number) {
    Unit* u = find(number);
    if (u == nullptr) io_error("UNIT " + std::to_string(number), "NO FILE BELONGS TO THIS UNIT");
    if (u->file == nullptr) io_error(u->name, "FILE IS NOT OPEN");
    return *u;
}

std::string cause_of_errno(const char* what) {
    std::string cause = what;
    if (errno != 0) {
        cause += " (";
        cause += std::strerror(errno);
        cause += ")";
    }
    return cause;
}

// Counts the transfer and fails it when the test plan says so.
void count_transfer(const Unit& u, std::int64_t record) {
    ++transfers;
    if (fault_plan.fail_transfer > 0 &&
        (transfers == fault_plan.fail_transfer ||
         (fault_plan.every_later && transfers > fault_plan.fail_transfer)))
        io_error(u.name, record, "INJECTED FAULT");
}

void check_record_number(const Unit& u, std::int64_t record) {
    if (record <= 0) io_error(u.name, record, "RECORD NUMBER IS NOT POSITIVE");
}

// Writes the pending records into the file.  A failure is reported unless
// `quietly`, at the end of a run.
void write_pending(Unit& u, bool quietly) {
    Run& run = u.pending;
    if (run.count == 0) return;
    const std::size_t n = static_cast<std::size_t>(run.count * RECORD_BYTES);
    errno = 0;
    const bool ok = std::fseek(u.file, (run.first - 1) * RECORD_BYTES, SEEK_SET) == 0 &&
                    std::fwrite(run.bytes.data(), 1, n, u.file) == n && std::fflush(u.file) == 0;
    const std::int64_t first = run.first, last = run.first + run.count - 1;
    run.clear();
    if (ok) {
        u.stored_bytes = std::max(u.stored_bytes, last * RECORD_BYTES);
        return;
    }
    if (quietly) return;
    const std::string where = first == last ? std::string(u.name) + ", RECORD " + std::to_string(first)
                                            : std::string(u.name) + ", RECORDS " + std::to_string(first) + " TO " +
                                                  std::to_string(last);
    io_error(where, cause_of_errno("WRITE FAILED"));
}

// Brings record `record` and up to ahead_size - 1 records after it from the file.
void read_ahead(Unit& u, std::int64_t record) {
    write_pending(u, false);
    Run& run = u.ahead;
    const bool in_order = run.count > 0 && record == run.first + run.count;
    u.ahead_size = in_order ? std::min(u.ahead_size * 2, RUN_RECORDS) : 1;
    const std::int64_t count = std::min(u.ahead_size, u.stored_bytes / RECORD_BYTES - record + 1);
    run.bytes.resize(static_cast<std::size_t>(count * RECORD_BYTES));
    const std::size_t n = run.bytes.size();
    errno = 0;
    if (std::fseek(u.file, (record - 1) * RECORD_BYTES, SEEK_SET) != 0 ||
        std::fread(run.bytes.data(), 1, n, u.file) != n) {
        run.clear();
        io_error(u.name, record, cause_of_errno("READ FAILED"));
    }
    run.first = record;
    run.count = count;
}

}  // namespace

void open(std::int32_t number) {
    Unit* u = find(number);
    if (u == nullptr) io_error("UNIT " + std::to_string(number), "NO FILE BELONGS TO THIS UNIT");
    if (u->file != nullptr) return;
    // A directory or a device under the file's name is no record file, whatever
    // the system below would make of it.
    std::error_code ec;
    const auto kind = std::filesystem::status(u->name, ec).type();
    if (kind != std::filesystem::file_type::not_found && kind != std::filesystem::file_type::regular)
        io_error(u->name, "NOT A REGULAR FILE");
    errno = 0;
    u->file = std::fopen(u->name, "r+b");
    u->writable = u->file != nullptr;
    if (u->file == nullptr && errno == ENOENT) {
        u->file = std::fopen(u->name, "w+b");
        u->writable = u->file != nullptr;
    }
    if (u->file == nullptr && errno != ENOENT) u->file = std::fopen(u->name, "rb");
    if (u->file == nullptr) io_error(u->name, cause_of_errno("CANNOT OPEN THE FILE"));
    // This layer moves whole runs of records itself.
    std::setvbuf(u->file, nullptr, _IONBF, 0);
    errno = 0;
    long end = -1;
    if (std::fseek(u->file, 0, SEEK_END) == 0) end = std::ftell(u->file);
    if (end < 0) io_error(u->name, cause_of_errno("CANNOT FIND THE END OF THE FILE"));
    u->bytes = u->stored_bytes = end;
    u->pending.clear();
    u->ahead.clear();
}

bool is_open(std::int32_t number) {
    Unit* u = find(number);
    return u != nullptr && u->file != nullptr;
}

void read(std::int32_t number, std::int64_t record, WordSpan words) {
    Unit& u = connected(number);
    check_record_number(u, record);
    if (words.size() > SEGMENT_WORDS) io_error(u.name, record, "TRANSFER LONGER THAN A SEGMENT");
    count_transfer(u, record);
    if (record > u.bytes / RECORD_BYTES) io_error(u.name, record, "RECORD LIES BEYOND THE END OF THE FILE");
    const unsigned char* bytes;
    if (u.pending.holds(record)) {
        bytes = u.pending.at(record);
    } else {
        if (!u.ahead.holds(record)) read_ahead(u, record);
        bytes = u.ahead.at(record);
    }
    for (std::int64_t i = 1; i <= words.size(); ++i) words(i) = get_word(bytes + (i - 1) * WORD_BYTES);
}

void write(std::int32_t number, std::int64_t record, ConstWords words) {
    Unit& u = connected(number);
    check_record_number(u, record);
    if (words.size() > SEGMENT_WORDS) io_error(u.name, record, "TRANSFER LONGER THAN A SEGMENT");
    count_transfer(u, record);
    if (!u.writable) io_error(u.name, record, "FILE IS OPEN FOR READING ONLY");
    if (u.ahead.holds(record)) u.ahead.clear();
    Run& run = u.pending;
    if (!run.holds(record)) {
        if (run.count > 0 && (record != run.first + run.count || run.count == RUN_RECORDS)) write_pending(u, false);
        if (run.count == 0) run.first = record;
        run.count += 1;
        run.bytes.resize(static_cast<std::size_t>(run.count * RECORD_BYTES));
    }
    unsigned char* bytes = run.at(record);
    std::memset(bytes, 0, RECORD_BYTES);
    for (std::int64_t i = 1; i <= words.size(); ++i) put_word(bytes + (i - 1) * WORD_BYTES, words(i));
    u.bytes = std::max(u.bytes, record * RECORD_BYTES);
}

std::int64_t record_count(std::int32_t number) { return connected(number).bytes / RECORD_BYTES; }

std::string file_name(std::int32_t number) {
    Unit* u = find(number);
    return u != nullptr ? u->name : "UNIT " + std::to_string(number);
}

void flush_all() {
    for (Unit& u : units)
        if (u.file != nullptr) write_pending(u, false);
}

void close_all() {
    for (Unit& u : units) {
        if (u.file == nullptr) continue;
        write_pending(u, false);
        std::FILE* f = u.file;
        u.file = nullptr;
        u.ahead.clear();
        errno = 0;
        if (std::fclose(f) != 0) io_error(u.name, cause_of_errno("CLOSE FAILED"));
    }
}

void close_all_quietly() {
    for (Unit& u : units) {
        if (u.file == nullptr) continue;
        write_pending(u, true);
        std::fclose(u.file);
        u.file = nullptr;
        u.ahead.clear();
    }
}

void set_fault_plan(FaultPlan plan) {
    fault_plan = plan;
    transfers = 0;
}

std::int64_t transfer_count() { return transfers; }

}  // namespace vanto::recfile
