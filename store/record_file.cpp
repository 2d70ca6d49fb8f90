/*
 * Keeps one static table of two units and puts the same checks before a transfer reaches a unit's
 * UnitFile. A read or write finds its unit, which must be connected, then has its record number
 * and length checked. A write is flushed at once while no Gathering is alive; otherwise it waits
 * for the last one to end or for flush_all. The gathering count, the short-memory mark and the
 * fault plan are shared by both units.
 */
#include "store/record_file.hpp"

#include <array>
#include <exception>

#include "store/bucom.hpp"
#include "store/run_end.hpp"
#include "store/system_file.hpp"

namespace vanto::recfile {
namespace {

struct Unit {
    std::int32_t number;
    UnitFile file;
};

int gatherings = 0;  // alive now
// Set inside a failing allocation, where file I/O is ruled out, and acted on later by
// answer_memory_short.
volatile bool memory_short = false;
FaultPlan fault_plan;
std::int64_t transfers = 0;

// Counts a transfer; true when the plan fails it.
bool plan_fails() {
    // Counts even without a plan. With fail_transfer 3, transfers 1 and 2 pass and 3 fails; 4
    // fails too only under every_later.
    ++transfers;
    return fault_plan.fail_transfer > 0 &&
           (transfers == fault_plan.fail_transfer || (fault_plan.every_later && transfers > fault_plan.fail_transfer));
}

DeviceFault device_check() {
    // Without at_file, check_call does the counting instead, so a transfer is never counted in
    // both places.
    if (!fault_plan.at_file) return {};
    return {plan_fails(), fault_plan.tear};
}

std::array<Unit, 2> units{{{BULK_UNIT, UnitFile("BULK", device_check)}, {COPY_UNIT, UnitFile("NEWBULK", device_check)}}};

// Memory marked short since the last call is given back before anything else.
void answer_memory_short() {
    if (!memory_short) return;
    // Cleared first, so that a mark set while memory is being given back survives for the next
    // call.
    memory_short = false;
    give_back_memory();
}

Unit* find(std::int32_t number) {
    for (Unit& u : units)
        if (u.number == number) return &u;
    return nullptr;
}

UnitFile& named_unit(std::int32_t number) {
    answer_memory_short();
    Unit* u = find(number);
    if (u == nullptr) io_error("UNIT " + std::to_string(number), "NO FILE BELONGS TO THIS UNIT");
    return u->file;
}

UnitFile& connected(std::int32_t number) {
    UnitFile& f = named_unit(number);
    if (!f.is_open()) io_error(f.name(), "FILE IS NOT OPEN");
    return f;
}

void check_call(const UnitFile& f, std::int64_t record, std::int64_t words) {
    // The argument checks come before the plan, so a refused call does not use up a counted
    // transfer.
    if (record <= 0) io_error(f.name(), record, "RECORD NUMBER IS NOT POSITIVE");
    if (words > SEGMENT_WORDS) io_error(f.name(), record, "TRANSFER LONGER THAN A SEGMENT");
    if (!fault_plan.at_file && plan_fails()) io_error(f.name(), record, "INJECTED FAULT");
}

void disconnect_all(bool quietly) {
    for (Unit& u : units) u.file.close(quietly);
    for (Unit& u : units) u.file.start_afresh();
    memory_short = false;
}

}  // namespace

void open(std::int32_t number) {
    UnitFile& f = named_unit(number);
    if (f.is_open()) {
        sysfile::Description seen;
        switch (sysfile::look_up(f.name(), seen)) {
        case sysfile::Named::file:
            if (seen.id == f.id()) {
                f.refresh(seen);
                return;
            }
            break;
        case sysfile::Named::unknown:
            // The system cannot say what the name names now: the connection
            // stands, as it would without a look.
            f.refresh();
            return;
        case sysfile::Named::missing:
            break;
        }
        // Moved, removed or replaced since the unit was connected: whatever was
        // written to the old file stays there, and the unit follows the name.
        f.close(false);
    }
    f.open();
}

bool is_open(std::int32_t number) {
    const Unit* u = find(number);
    return u != nullptr && u->file.is_open();
}

void refresh(std::int32_t number) { connected(number).refresh(); }

bool same_file(std::int32_t number, std::int32_t other) {
    const Unit* a = find(number);
    const Unit* b = find(other);
    // A unit compared with itself is not a match, and ids are compared only once both files are
    // open.
    return a != nullptr && b != nullptr && a != b && a->file.is_open() && b->file.is_open() &&
           a->file.id() == b->file.id();
}

void read(std::int32_t number, std::int64_t record, WordSpan words, std::int64_t following) {
    UnitFile& f = connected(number);
    check_call(f, record, words.size());
    f.read(record, words, following);
}

void write(std::int32_t number, std::int64_t record, ConstWords words) {
    UnitFile& f = connected(number);
    check_call(f, record, words.size());
    f.write(record, words);
    if (gatherings == 0) f.flush();
}

Gathering::Gathering() : exceptions_(std::uncaught_exceptions()) { ++gatherings; }

Gathering::~Gathering() noexcept(false) {
    --gatherings;
    // Nested gatherings leave the count above zero, so only the last one writes out. Comparing
    // with the count taken at construction, not with zero, lets a gathering begun during unwinding
    // still flush at its normal end, while one that an exception cuts short skips it.
    if (gatherings == 0 && std::uncaught_exceptions() == exceptions_) flush_all();
}

std::int64_t record_count(std::int32_t number) { return connected(number).records(); }

std::string file_name(std::int32_t number) {
    const Unit* u = find(number);
    return u != nullptr ? u->file.name() : "UNIT " + std::to_string(number);
}

Traffic traffic(std::int32_t number) {
    const Unit* u = find(number);
    return u != nullptr ? u->file.traffic() : Traffic{};
}

void flush_all() {
    answer_memory_short();
    for (Unit& u : units)
        if (u.file.is_open()) u.file.flush();
}

void close_all() { disconnect_all(false); }

void close_all_quietly() { disconnect_all(true); }

bool give_back_memory() {
    bool gave = false;
    // The call stands left of the ||, so the second unit gives back its memory even when the first
    // already has.
    for (Unit& u : units) gave = u.file.give_back_memory() || gave;
    return gave;
}

void memory_is_short() noexcept { memory_short = true; }

void set_fault_plan(FaultPlan plan) {
    fault_plan = plan;
    // Restarts the count, so fail_transfer 1 means the next transfer.
    transfers = 0;
}

std::int64_t transfer_count() { return transfers; }

}  // namespace vanto::recfile
