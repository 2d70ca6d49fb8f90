// A run of consecutive whole records held in memory, first, first + 1, ...:
// what a unit's file has gathered to write, has read ahead, or held before a
// write-out.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "store/bucom.hpp"

namespace vanto::recfile {

class RecordRun {
public:
    // Records a run may hold at most: about 1 MB.
    static constexpr std::int64_t MOST_RECORDS = 88;

    std::int64_t first = 0;
    std::int64_t count = 0;

    bool holds(std::int64_t record) const { return record >= first && record < first + count; }
    bool full() const { return count >= capacity(); }
    unsigned char* at(std::int64_t record) { return data() + (record - first) * RECORD_BYTES; }
    void clear() { count = 0; }

    // Records the run can hold now: one, in memory of its own, until
    // take_memory has taken more.
    std::int64_t capacity() const { return heap_ != nullptr ? heap_records_ : 1; }
    bool holds_memory() const { return heap_ != nullptr; }

    // The first call after the start or start_afresh takes room for
    // MOST_RECORDS records from the C heap, zero filled, or for as many as the
    // heap gives; later calls do nothing.  The run must be empty.  Straight
    // from the C heap: a refusal only leaves the run smaller, and must not set
    // off what the program does when memory runs out.
    void take_memory();

    // Back to the one record of its own for good (take_memory does nothing
    // until start_afresh); the run must be empty.
    void give_back_memory();

    // Empty, with the memory given back and room to be taken again.
    void start_afresh();

private:
    unsigned char* data() { return heap_ != nullptr ? heap_.get() : own_.data(); }

    struct Free {
        void operator()(unsigned char* p) const { std::free(p); }
    };
    std::unique_ptr<unsigned char[], Free> heap_;
    std::int64_t heap_records_ = 0;
    bool taken_ = false;
    std::array<unsigned char, RECORD_BYTES> own_{};  // the one record that needs no memory from the heap
};

}  // namespace vanto::recfile
