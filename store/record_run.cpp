#include "store/record_run.hpp"

namespace vanto::recfile {

void RecordRun::make_room() {
    if (asked_) return;
    asked_ = true;
    // Straight from the C heap: a refusal here only makes the run smaller, and
    // must not set off what the program does when memory runs out elsewhere.
    for (std::int64_t n = MOST_RECORDS; n > 1; n /= 2) {
        heap_.reset(static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(n), RECORD_BYTES)));
        if (heap_ != nullptr) {
            heap_records_ = n;
            return;
        }
    }
}

std::int64_t RecordRun::room() {
    make_room();
    return heap_ != nullptr ? heap_records_ : 1;
}

unsigned char* RecordRun::data() {
    make_room();
    return heap_ != nullptr ? heap_.get() : own_.data();
}

bool RecordRun::give_back() {
    asked_ = true;
    if (heap_ == nullptr) return false;
    heap_.reset();
    clear();
    return true;
}

void RecordRun::start_afresh() {
    heap_.reset();
    heap_records_ = 0;
    asked_ = false;
    clear();
}

}  // namespace vanto::recfile
