// A run of consecutive whole records held in memory, first, first + 1, ...:
// what the record file layer has gathered to write, or has read ahead.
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
    bool full() { return count >= room(); }
    unsigned char* at(std::int64_t record) { return data() + (record - first) * RECORD_BYTES; }
    void clear() { count = 0; }

    // Records the run has room for: MOST_RECORDS, or as many as memory gave
    // when room was first asked for, and one at the least (memory short only
    // makes the transfers smaller).  The room starts out zero.
    std::int64_t room();
    unsigned char* data();

    // Gives the memory beyond the one record back, for good; the run must be
    // empty.  False when it held none.
    bool give_back();

    // Empty, with the memory given back and room to be asked for again.
    void start_afresh();

private:
    void make_room();

    struct Free {
        void operator()(unsigned char* p) const { std::free(p); }
    };
    std::unique_ptr<unsigned char[], Free> heap_;
    std::int64_t heap_records_ = 0;
    bool asked_ = false;
    std::array<unsigned char, RECORD_BYTES> own_{};  // the one record that needs no memory from the heap
};

}  // namespace vanto::recfile
