/*
 * Takes and releases a run's heap buffer, with taken_ blocking further attempts until
 * start_afresh.
 */
#include "store/record_run.hpp"

namespace vanto::recfile {

void RecordRun::take_memory() {
    if (taken_) return;
    taken_ = true;
    // Halves after each refusal: 88, 44, 22, 11, 5, 2, then own_ serves.
    for (std::int64_t n = MOST_RECORDS; n > 1; n /= 2) {
        heap_.reset(static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(n), RECORD_BYTES)));
        if (heap_ != nullptr) {
            heap_records_ = n;
            return;
        }
    }
}

void RecordRun::give_back_memory() {
    taken_ = true;
    heap_.reset();
    heap_records_ = 0;
    clear();
}

void RecordRun::start_afresh() {
    give_back_memory();
    taken_ = false;
}

}  // namespace vanto::recfile
