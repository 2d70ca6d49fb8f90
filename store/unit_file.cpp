#include "store/unit_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "store/bucom.hpp"
#include "store/run_end.hpp"
#include "store/word_codec.hpp"

namespace vanto::recfile {
namespace {

constexpr std::int64_t offset_of(std::int64_t record) { return (record - 1) * RECORD_BYTES; }

// Records that `bytes` of a file touch, the last perhaps in part.
constexpr std::int64_t records_touched(std::int64_t bytes) { return (bytes + RECORD_BYTES - 1) / RECORD_BYTES; }

std::size_t size_of(std::int64_t bytes) { return static_cast<std::size_t>(bytes); }

// What a chain walk's guesses may bring for nothing: a twentieth of what was
// read, well inside the tenth that a copy or a listing may read past what it
// takes.
constexpr std::int64_t GUESS_SHARE = 20;

}  // namespace

void UnitFile::open() {
    errno = 0;
    fd_ = sysfile::open_file(name_, writable_);
    if (fd_ < 0) io_error(name_, system_cause("CANNOT OPEN THE FILE", errno));
    traffic_ = {};
    records_brought_ = records_taken_ = 0;
    refresh();
}

void UnitFile::refresh() {
    flush();
    sysfile::Description seen;
    errno = 0;
    if (!sysfile::describe(fd_, seen)) io_error(name_, system_cause("CANNOT FIND THE END OF THE FILE", errno));
    refresh(seen);
}

void UnitFile::refresh(const sysfile::Description& seen) {
    // A look taken before a write-out would miss what it wrote.
    if (gathered_.count > 0) {
        refresh();
        return;
    }
    ahead_.clear();
    // A directory or a device under the name is no record file, whatever the
    // system below would make of it.
    if (!seen.regular) {
        close(true);
        io_error(name_, "NOT A REGULAR FILE");
    }
    id_ = seen.id;
    file_bytes_ = seen.bytes;
    records_ = file_bytes_ / RECORD_BYTES;
}

void UnitFile::read(std::int64_t record, WordSpan words, std::int64_t following) {
    if (record > records_) io_error(name_, record, "RECORD LIES BEYOND THE END OF THE FILE");
    if (gathered_.holds(record)) {
        get_words(words, gathered_.at(record));
        return;
    }
    if (!ahead_.holds(record)) read_from_file(record, following);
    const auto k = static_cast<std::size_t>(record - ahead_.first);
    if (!ahead_taken_[k]) {
        ahead_taken_[k] = true;
        ++records_taken_;
    }
    get_words(words, ahead_.at(record));
}

void UnitFile::read_from_file(std::int64_t record, std::int64_t following) {
    flush();
    ahead_.clear();
    if (device_check_ != nullptr && device_check_().fail) io_error(name_, record, "INJECTED FAULT");
    if (following == CHAIN_GOES_ON) {
        const std::int64_t brought_for_nothing = records_brought_ - records_taken_;
        following = std::max<std::int64_t>(0, records_taken_ / GUESS_SHARE - brought_for_nothing);
    }
    if (following > 0) ahead_.take_memory();
    const std::int64_t in_file = file_bytes_ / RECORD_BYTES - record + 1;
    const std::int64_t count = std::max<std::int64_t>(1, std::min({following + 1, ahead_.capacity(), in_file}));
    ahead_.first = record;
    ahead_taken_.reset();
    std::size_t done = 0;
    errno = 0;
    sysfile::read_at(fd_, ahead_.at(record), size_of(count * RECORD_BYTES), offset_of(record), done);
    const int error = errno;
    // The file may have been cut short by another program: keep what it held.
    ahead_.count = static_cast<std::int64_t>(done) / RECORD_BYTES;
    traffic_.records_read += ahead_.count;
    records_brought_ += ahead_.count;
    if (ahead_.count > 0) return;
    if (error == 0) io_error(name_, record, "RECORD LIES BEYOND THE END OF THE FILE");
    io_error(name_, record, system_cause("READ FAILED", error));
}

void UnitFile::write(std::int64_t record, ConstWords words) {
    if (!writable_) io_error(name_, record, "FILE IS OPEN FOR READING ONLY");
    if (ahead_.holds(record)) ahead_.clear();
    RecordRun& run = gathered_;
    if (!run.holds(record)) {
        if (run.count > 0 && (record != run.first + run.count || run.full())) flush();
        if (run.count == 0) {
            run.take_memory();
            run.first = record;
        }
        run.count += 1;
    }
    unsigned char* bytes = run.at(record);
    put_words(bytes, words);
    std::memset(bytes + words.size() * WORD_BYTES, 0, size_of(SEGMENT_BYTES - words.size() * WORD_BYTES));
    records_ = std::max(records_, record);
}

std::int64_t UnitFile::device_fails(std::int64_t count, bool& tear) {
    tear = false;
    if (device_check_ == nullptr) return count;
    for (std::int64_t k = 0; k < count; ++k) {
        const DeviceFault fault = device_check_();
        if (fault.fail) {
            tear = fault.tear;
            return k;
        }
    }
    return count;
}

void UnitFile::flush(bool quietly) {
    RecordRun& run = gathered_;
    if (run.count == 0) return;
    const std::int64_t first = run.first, count = run.count;
    run.clear();  // its bytes stay in place until the next write
    const std::int64_t old_bytes = file_bytes_;

    // A record that would cross the file-size limit is not begun: the system
    // would write the part of it below the limit and then fail.
    const std::int64_t below_limit =
        std::clamp<std::int64_t>(sysfile::file_size_limit() / RECORD_BYTES - (first - 1), 0, count);
    bool tear = false;
    const std::int64_t sound = device_fails(below_limit, tear);
    // The bytes the system is let write: the sound records, and half of the
    // record that a torn transfer cuts short.
    std::int64_t budget = sound * RECORD_BYTES + (tear && sound < below_limit ? RECORD_BYTES / 2 : 0);
    const std::int64_t attempt = records_touched(budget);

    std::int64_t k = 0;  // records of the run now whole in the file
    int error = 0;
    while (k < attempt && error == 0) k += write_piece(first + k, attempt - k, old_bytes, budget, error);
    file_bytes_ = std::max(old_bytes, offset_of(first + k));
    traffic_.records_written += k;
    if (quietly || k == count) return;
    if (k < sound) io_error(name_, first + k, system_cause("WRITE FAILED", error));
    if (k < below_limit) io_error(name_, first + k, "INJECTED FAULT");
    io_error(name_, first + k, system_cause("WRITE FAILED", EFBIG));
}

// Writes records first .. first + count - 1 of the gathered run, or the first
// of them, as many as the before-image holds where the file held something,
// and no more than `budget` bytes.  Returns the records now whole in the file;
// `error` is the cause of a failure, 0 without one, and a record that the
// failure cut short has its old bytes back.
std::int64_t UnitFile::write_piece(std::int64_t first, std::int64_t count, std::int64_t old_bytes,
                                   std::int64_t& budget, int& error) {
    std::int64_t held = 0;  // bytes of the piece that the file held before
    if (offset_of(first) < old_bytes) {
        count = std::min(count, records_touched(old_bytes) - first + 1);
        if (count > 1) before_.take_memory();
        count = std::min(count, before_.capacity());
        held = std::min(count * RECORD_BYTES, old_bytes - offset_of(first));
        before_.first = first;
        std::size_t got = 0;
        errno = 0;
        if (!sysfile::read_at(fd_, before_.at(first), size_of(held), offset_of(first), got)) {
            if (errno != 0) io_error(name_, first, system_cause("READ FAILED", errno));
            held = static_cast<std::int64_t>(got);  // cut short meanwhile by another program
        }
        traffic_.records_read += records_touched(held);
    }
    const std::int64_t bytes = std::min(count * RECORD_BYTES, budget);
    budget -= bytes;
    std::size_t moved = 0;
    errno = 0;
    const bool ok = sysfile::write_at(fd_, gathered_.at(first), size_of(bytes), offset_of(first), moved);
    error = !ok ? errno : bytes < count * RECORD_BYTES ? EIO : 0;  // EIO: a failing device cut it short
    const std::int64_t whole = static_cast<std::int64_t>(moved) / RECORD_BYTES;
    const std::int64_t torn = static_cast<std::int64_t>(moved) % RECORD_BYTES;
    if (torn > 0) undo_torn_record(first + whole, torn, std::min(old_bytes, offset_of(first) + held));
    return whole;
}

// The first `written` bytes of the record reached the file before the write
// failed: what the file held there goes back, and the file is cut back to
// where it ended, or to the record, when the write had carried it further.
void UnitFile::undo_torn_record(std::int64_t record, std::int64_t written, std::int64_t old_bytes) {
    const std::int64_t start = offset_of(record);
    const std::int64_t held = std::clamp<std::int64_t>(old_bytes - start, 0, written);
    std::size_t moved = 0;
    // Nothing more can be done where these fail too: the report that follows
    // names the record.
    if (held > 0) sysfile::write_at(fd_, before_.at(record), size_of(held), start, moved);
    if (start + written > old_bytes) sysfile::truncate_file(fd_, std::max(old_bytes, start));
}

void UnitFile::close(bool quietly) {
    if (fd_ < 0) return;
    flush(quietly);
    const int fd = fd_;
    fd_ = -1;
    ahead_.clear();
    errno = 0;
    if (!sysfile::close_file(fd) && !quietly) io_error(name_, system_cause("CLOSE FAILED", errno));
}

bool UnitFile::give_back_memory() {
    if (fd_ >= 0) flush();
    ahead_.clear();
    const bool held = gathered_.holds_memory() || ahead_.holds_memory() || before_.holds_memory();
    gathered_.give_back_memory();
    ahead_.give_back_memory();
    before_.give_back_memory();
    return held;
}

void UnitFile::start_afresh() {
    gathered_.start_afresh();
    ahead_.start_afresh();
    before_.start_afresh();
}

}  // namespace vanto::recfile
