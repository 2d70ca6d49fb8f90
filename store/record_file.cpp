#include "store/record_file.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "store/bucom.hpp"
#include "store/run_end.hpp"
#include "store/word_codec.hpp"

namespace vanto::recfile {
namespace {

struct Unit {
    std::int32_t number;
    const char* name;
    std::FILE* file = nullptr;
    bool writable = false;
    std::int64_t bytes = 0;  // the file's length as this layer knows it
};

std::array<Unit, 2> units{{{BULK_UNIT, "BULK"}, {COPY_UNIT, "NEWBULK"}}};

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

}  // namespace

void open(std::int32_t number) {
    Unit* u = find(number);
    if (u == nullptr) io_error("UNIT " + std::to_string(number), "NO FILE BELONGS TO THIS UNIT");
    if (u->file != nullptr) return;
    errno = 0;
    u->file = std::fopen(u->name, "r+b");
    u->writable = u->file != nullptr;
    if (u->file == nullptr && errno == ENOENT) {
        u->file = std::fopen(u->name, "w+b");
        u->writable = u->file != nullptr;
    }
    if (u->file == nullptr && errno != ENOENT) u->file = std::fopen(u->name, "rb");
    if (u->file == nullptr) io_error(u->name, cause_of_errno("CANNOT OPEN THE FILE"));
    errno = 0;
    long end = -1;
    if (std::fseek(u->file, 0, SEEK_END) == 0) end = std::ftell(u->file);
    if (end < 0) io_error(u->name, cause_of_errno("CANNOT FIND THE END OF THE FILE"));
    u->bytes = end;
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
    std::array<unsigned char, SEGMENT_BYTES> bytes;
    std::size_t n = static_cast<std::size_t>(words.size()) * WORD_BYTES;
    errno = 0;
    if (std::fseek(u.file, (record - 1) * RECORD_BYTES, SEEK_SET) != 0 ||
        std::fread(bytes.data(), 1, n, u.file) != n)
        io_error(u.name, record, cause_of_errno("READ FAILED"));
    for (std::int64_t i = 1; i <= words.size(); ++i) words(i) = get_word(&bytes[(i - 1) * WORD_BYTES]);
}

void write(std::int32_t number, std::int64_t record, ConstWords words) {
    Unit& u = connected(number);
    check_record_number(u, record);
    if (words.size() > SEGMENT_WORDS) io_error(u.name, record, "TRANSFER LONGER THAN A SEGMENT");
    count_transfer(u, record);
    if (!u.writable) io_error(u.name, record, "FILE IS OPEN FOR READING ONLY");
    std::array<unsigned char, RECORD_BYTES> bytes{};
    for (std::int64_t i = 1; i <= words.size(); ++i) put_word(&bytes[(i - 1) * WORD_BYTES], words(i));
    errno = 0;
    if (std::fseek(u.file, (record - 1) * RECORD_BYTES, SEEK_SET) != 0 ||
        std::fwrite(bytes.data(), 1, bytes.size(), u.file) != bytes.size() || std::fflush(u.file) != 0)
        io_error(u.name, record, cause_of_errno("WRITE FAILED"));
    if (record * RECORD_BYTES > u.bytes) u.bytes = record * RECORD_BYTES;
}

std::int64_t record_count(std::int32_t number) { return connected(number).bytes / RECORD_BYTES; }

std::string file_name(std::int32_t number) {
    Unit* u = find(number);
    return u != nullptr ? u->name : "UNIT " + std::to_string(number);
}

void close_all() {
    for (Unit& u : units) {
        if (u.file == nullptr) continue;
        std::FILE* f = u.file;
        u.file = nullptr;
        errno = 0;
        if (std::fclose(f) != 0) io_error(u.name, cause_of_errno("CLOSE FAILED"));
    }
}

void close_all_quietly() {
    for (Unit& u : units) {
        if (u.file == nullptr) continue;
        std::fclose(u.file);
        u.file = nullptr;
    }
}

void set_fault_plan(FaultPlan plan) {
    fault_plan = plan;
    transfers = 0;
}

std::int64_t transfer_count() { return transfers; }

}  // namespace vanto::recfile
