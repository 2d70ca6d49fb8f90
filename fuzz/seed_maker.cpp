// Seeds for the fuzzers' corpora, from the transcript cases:
//   fields/      every input line of every case
//   session/     every case's standard input
//   bulk_bytes/  every case's starting BULK (and the fuzzers' sample file),
//                each under a few of the command scripts
//   store/       the same files, each with a plain record and a time series
//                to store (the layout is in store_fuzzer.cpp)
//
//   fuzz_seed_maker CASE_FOLDER OUT_FOLDER

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "case_file.hpp"
#include "fixture.hpp"
#include "fuzz/bulk_image.hpp"
#include "fuzz/fuzz_run.hpp"
#include "fuzz/sample_bulk.hpp"
#include "fuzz/scripts.hpp"

namespace fs = std::filesystem;
using namespace vanto;

namespace {

int written = 0;

void put_seed(const fs::path& folder, const std::string& bytes) {
    std::ofstream out(folder / ("seed-" + std::to_string(++written)), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The file under `count` scripts from `first` on, `step` apart.
void put_bulk_seeds(const fs::path& folder, const std::string& file, std::size_t first, std::size_t count,
                    std::size_t step) {
    const std::string pieces = fuzz::compact_bulk(file);
    for (std::size_t k = 0; k < count; ++k)
        put_seed(folder, static_cast<char>((first + k * step) % fuzz::SCRIPT_COUNT) + pieces);
}

// A store seed: code index, key byte, the array, then the file's pieces.
void put_store_seeds(const fs::path& folder, const std::string& file) {
    struct Array {
        char code_index;  // into store_fuzzer.cpp's table: 2 is code 7, 13 is code 101
        char key;         // 0 is A 1, 5 is B 2
        std::vector<std::int32_t> words;
    };
    const Array arrays[] = {
        {2, 0, {5, 1, 2, 3, 4}},
        {13, 5, {13, 0, 0, 0, 0, 0, 1, 1005, 1, 1015, 2, 2000000, 3}},
    };
    const std::string pieces = fuzz::compact_bulk(file);
    for (const Array& a : arrays) {
        std::string seed{a.code_index, a.key, static_cast<char>(a.words.size()), '\0'};
        for (std::int32_t w : a.words)
            for (int b = 0; b < 4; ++b) seed.push_back(static_cast<char>(static_cast<std::uint32_t>(w) >> (8 * b)));
        put_seed(folder, seed + pieces);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: fuzz_seed_maker CASE_FOLDER OUT_FOLDER\n";
        return 2;
    }
    const fs::path cases = fs::absolute(argv[1]), out = fs::absolute(argv[2]);
    for (const char* sub : {"fields", "session", "bulk_bytes", "store"}) fs::create_directories(out / sub);

    std::size_t n = 0;
    for (const auto& entry : fs::recursive_directory_iterator(cases)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".case") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        transcript::Case c;
        std::string error;
        if (!transcript::parse_case(text, c, error)) {
            std::cerr << entry.path().string() << ": " << error << "\n";
            return 1;
        }
        put_seed(out / "session", c.input);
        for (std::size_t at = 0; at < c.input.size();) {
            const std::size_t end = c.input.find('\n', at);
            put_seed(out / "fields", c.input.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? c.input.size() : end + 1;
        }
        if (c.bulk) {
            try {
                const transcript::FileImage image = transcript::build_fixture(*c.bulk);
                const std::string file(image.bytes.begin(), image.bytes.end());
                put_bulk_seeds(out / "bulk_bytes", file, n++, 2, 7);
                put_store_seeds(out / "store", file);
            } catch (const transcript::FixtureError& e) {
                std::cerr << entry.path().string() << ": " << e.what() << "\n";
                return 1;
            }
        }
    }
    // The sample file works in a private directory of its own.
    fuzz::prepare_process();
    const std::string sample = fuzz::sample_bulk();
    put_bulk_seeds(out / "bulk_bytes", sample, 0, fuzz::SCRIPT_COUNT, 1);
    put_store_seeds(out / "store", sample);
    std::cout << "fuzz_seed_maker: " << written << " seeds in " << out.string() << "\n";
    return 0;
}
