// The transcript tests: one test a case file below the case folder, named
// after its path ("initialize/missing_file" for initialize/missing_file.case),
// each a run of the real program (tests/transcripts/README.md).
//
//   TRANSCRIPT_SHOW=1     print what each run wrote, in the case format
//   TRANSCRIPT_KEEP=1     keep each run's directory and print where it is
//   TRANSCRIPT_TIMEOUT=N  kill a run after N seconds (default 30)
//   TRANSCRIPT_BINARY=F   run F instead of the program built beside the tests
//   TRANSCRIPT_CASES=D    take the cases from folder D instead of tests/transcripts

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "case_file.hpp"
#include "compare.hpp"
#include "fixture.hpp"
#include "run_program.hpp"
#include "tests/support/bulk_checker.hpp"

#ifndef RODUZADO_SANITIZED
#define RODUZADO_SANITIZED 0  // set by the build when the program is built with -fsanitize
#endif

namespace transcript {
namespace {

namespace fs = std::filesystem;

bool env_on(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' && std::strcmp(v, "0") != 0;
}

const char* env_or(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? v : fallback;
}

int timeout_seconds() {
    const char* v = std::getenv("TRANSCRIPT_TIMEOUT");
    const int n = v != nullptr ? std::atoi(v) : 0;
    return n > 0 ? n : 30;
}

// The structural check of a file that the run left; empty when it passes.
std::string check_file(const char* name, const FileImage& image, bool sorted) {
    const std::string bytes(image.bytes.begin(), image.bytes.end());
    std::string faults;
    for (const std::string& f : vanto::testing::check_bulk_bytes(bytes, {sorted})) faults += "\n  " + f;
    if (faults.empty()) return {};
    return std::string(name) + " as the run left it is not a sound bulk file (the option no-check turns the check "
                               "off for a deliberately unsound fixture):" + faults;
}

// The last copy that the run began reached its close report: NEWBULK is whole.
// (A copy that ends at its capacity question has written nothing.)
bool copy_completed(const std::string& output) {
    const std::size_t asked = output.rfind(" THE OLD FILE HAS CAPACITY FOR");
    return asked != std::string::npos && output.find(" COMPRESSED BULK FILE CLOSED.", asked) != std::string::npos;
}

std::string describe_end(const RunResult& r) {
    if (r.timed_out) return "killed after " + std::to_string(timeout_seconds()) + " s (a hang?)";
    if (r.signal != 0) return "killed by signal " + std::to_string(r.signal) + " (" + strsignal(r.signal) + ")";
    return std::to_string(r.status);
}

class TranscriptCase : public testing::Test {
public:
    TranscriptCase(fs::path file, std::string name) : file_(std::move(file)), name_(std::move(name)) {}

    void TestBody() override {
        std::ifstream in(file_, std::ios::binary);
        ASSERT_TRUE(in) << "cannot read " << file_;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

        Case c;
        std::string error;
        ASSERT_TRUE(parse_case(text, c, error)) << file_.string() << ": " << error;

        // The sanitizers' shadow memory takes terabytes of address space: a
        // program built with them cannot start under a limit of it.
        if (RODUZADO_SANITIZED && c.options.address_space_limit >= 0)
            GTEST_SKIP() << "address-space-limit: the program is built with sanitizers, which cannot run under it";

        RunRequest request;
        request.binary = env_or("TRANSCRIPT_BINARY", RODUZADO_BINARY);
        request.stages = c.stages;
        request.timeout_seconds = timeout_seconds();
        request.keep_directory = env_on("TRANSCRIPT_KEEP");
        request.options = c.options;
        try {
            if (c.bulk) request.bulk = build_fixture(*c.bulk);
            if (c.newbulk) request.newbulk = build_fixture(*c.newbulk);
        } catch (const FixtureError& e) {
            FAIL() << file_.string() << ": " << e.what();
        }
        FileImage bulk_after, newbulk_after;
        try {
            if (c.bulk_after) bulk_after = build_fixture(*c.bulk_after, &request.bulk);
            if (c.newbulk_after) newbulk_after = build_fixture(*c.newbulk_after, &request.newbulk);
        } catch (const FixtureError& e) {
            FAIL() << file_.string() << ": " << e.what();
        }

        const RunResult r = run_program(request);
        ASSERT_TRUE(r.fault.empty()) << r.fault;
        if (!r.directory.empty()) std::cout << name_ << " ran in " << r.directory << "\n";
        if (env_on("TRANSCRIPT_SHOW")) show(r);

        if (const std::string m = compare_lines("stdout", c.output, r.output); !m.empty()) ADD_FAILURE() << m;
        if (const std::string m = compare_lines("stderr", c.errors, r.errors); !m.empty()) ADD_FAILURE() << m;
        if (r.timed_out || r.signal != 0 || r.status != c.status)
            ADD_FAILURE() << "exit status: expected " << c.status << ", got " << describe_end(r);
        if (c.bulk_after)
            if (const std::string m = compare_files("BULK", bulk_after, r.bulk); !m.empty()) ADD_FAILURE() << m;
        if (c.newbulk_after)
            if (const std::string m = compare_files("NEWBULK", newbulk_after, r.newbulk); !m.empty())
                ADD_FAILURE() << m;
        if (c.options.bulk_directory && !r.bulk_is_directory) ADD_FAILURE() << "BULK is no longer a directory";

        // Every file that a writing command left must be sound.  A rename puts
        // its entry last, so BULK may be out of key order; the last copy of the
        // run, when it reached its close report, has sorted its directory.  A
        // file of no bytes is one that an open created and nothing wrote.
        if (c.options.check) {
            if (r.bulk.exists && !r.bulk.bytes.empty() && r.bulk != request.bulk)
                if (const std::string m = check_file("BULK", r.bulk, false); !m.empty()) ADD_FAILURE() << m;
            if (r.newbulk.exists && copy_completed(r.output))
                if (const std::string m = check_file("NEWBULK", r.newbulk, true); !m.empty()) ADD_FAILURE() << m;
        }
    }

private:
    void show(const RunResult& r) const {
        auto size = [](const FileImage& f) {
            return f.exists ? std::to_string(f.bytes.size()) + " bytes" : std::string("absent");
        };
        std::cout << "==== " << name_ << ": BULK " << size(r.bulk) << ", NEWBULK " << size(r.newbulk) << "\n"
                  << as_case_section("stdout", r.output);
        if (!r.errors.empty()) std::cout << as_case_section("stderr", r.errors);
        if (r.status != 0 || r.signal != 0 || r.timed_out) std::cout << "--- status " << describe_end(r) << "\n";
        std::cout << "====\n";
    }

    fs::path file_;
    std::string name_;
};

void register_cases(const fs::path& root) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".case") files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string name = fs::relative(file, root).replace_extension().generic_string();
        testing::RegisterTest("transcript", name.c_str(), nullptr, nullptr, file.string().c_str(), 1,
                              [file, name]() -> testing::Test* { return new TranscriptCase(file, name); });
    }
}

}  // namespace
}  // namespace transcript

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    transcript::register_cases(transcript::env_or("TRANSCRIPT_CASES", TRANSCRIPT_DIR));
    return RUN_ALL_TESTS();
}
