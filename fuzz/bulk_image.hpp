// The bulk-bytes fuzzer's input form of a bulk file.  Only the first 2,960
// bytes of a record (its 740 words) are ever read, so the input holds those
// alone: each whole 2,960-byte piece becomes one 11,840-byte record, zero
// after its words, and a shorter last piece becomes a last record cut short,
// of exactly that many bytes.  Every length of file, and every word that a
// reader can take, has a form; the fuzzer's mutations go to bytes that matter.
#pragma once

#include <string>
#include <string_view>

namespace vanto::fuzz {

std::string expand_bulk(std::string_view pieces);

// The inverse for seeds: the words of each record, and a last record cut short
// as its first bytes (at most 2,959 of them, which keeps it short).
std::string compact_bulk(std::string_view file);

}  // namespace vanto::fuzz
