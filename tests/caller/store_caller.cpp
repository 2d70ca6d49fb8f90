// A program of the system as it calls the store library: it opens BULK and
// stores records, following a small script given on its command line, one step
// a run of words, steps separated by ";":
//
//   report FD                    the lines below go to descriptor FD (default 1)
//   open                         BUOPNU
//   plain NAME IBR CODE L        BUSTOR of a plain array of L words: A(1) = L, the rest 0
//   series NAME IBR CODE N       BUSTOR of N points at times 1000, 1010, ...,
//                                values 1, 2, ... (a tag of -1 where the code has one)
//   descriptors                  a line "descriptors" and the numbers among 0 .. 9
//                                on which BULK is open, then "end"
//   pause                        reads one byte of standard input (end of input goes on)
//   exit                         ends with exit(0) here, not by returning from main
//
// After each step it writes one line ("opened", "stored NAME IBR", "paused")
// with one write(2), so that the test that drives it knows how far it went.
// The end of the script is the return from main.

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "store/bucom.hpp"
#include "store/bulk_open.hpp"
#include "store/record_key.hpp"
#include "store/record_store.hpp"

namespace {

int report_fd = 1;

void say(const std::string& line) {
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(report_fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) std::_Exit(120);
        done += static_cast<std::size_t>(n);
    }
}

[[noreturn]] void bad_script(const std::string& why) {
    const std::string text = "store_caller: " + why + "\n";
    [[maybe_unused]] ssize_t n = write(2, text.data(), text.size());
    std::_Exit(121);
}

std::int32_t number(const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || v < INT32_MIN || v > INT32_MAX)
        bad_script("not a number: " + text);
    return static_cast<std::int32_t>(v);
}

std::vector<std::int32_t> plain_array(std::int32_t length) {
    std::vector<std::int32_t> a(static_cast<std::size_t>(length > 0 ? length : 1), 0);
    a[0] = length;
    return a;
}

std::vector<std::int32_t> series_array(std::int32_t code, std::int32_t points) {
    const std::int32_t stride = vanto::point_stride(code);
    std::vector<std::int32_t> a{vanto::TS_HEADER_WORDS + stride * points, 0, 0, 0, 0, 0, vanto::series_type(code)};
    for (std::int32_t i = 0; i < points; ++i) {
        a.insert(a.end(), {1000 + 10 * i, i + 1});
        if (stride == 3) a.push_back(-1);
    }
    return a;
}

// The numbers among 0 .. 9 of the descriptors that name BULK of the
// working directory.
std::string bulk_descriptors() {
    std::error_code ec;
    const std::filesystem::path bulk = std::filesystem::weakly_canonical("BULK", ec);
    std::string out;
    for (int fd = 0; fd <= 9; ++fd) {
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        char target[PATH_MAX];
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 0) continue;
        if (std::filesystem::path(std::string(target, static_cast<std::size_t>(n))) == bulk)
            out += " " + std::to_string(fd);
    }
    return out;
}

void run_step(const std::vector<std::string>& w) {
    const auto want = [&](std::size_t n) {
        if (w.size() != n) bad_script("step \"" + w[0] + "\" takes " + std::to_string(n - 1) + " words");
    };
    if (w[0] == "report") {
        want(2);
        report_fd = number(w[1]);
    } else if (w[0] == "open") {
        want(1);
        vanto::BUOPNU();
        say("opened");
    } else if (w[0] == "plain" || w[0] == "series") {
        want(5);
        const std::int32_t ibr = number(w[2]), code = number(w[3]), n = number(w[4]);
        const std::vector<std::int32_t> a = w[0] == "plain" ? plain_array(n) : series_array(code, n);
        vanto::BUSTOR(vanto::name_of(w[1].c_str()), ibr, code, a);
        say("stored " + w[1] + " " + w[2]);
    } else if (w[0] == "descriptors") {
        want(1);
        say("descriptors" + bulk_descriptors());
    } else if (w[0] == "pause") {
        want(1);
        char byte = 0;
        say("paused");
        while (read(0, &byte, 1) < 0 && errno == EINTR) {
        }
    } else if (w[0] == "exit") {
        want(1);
        std::exit(0);
    } else {
        bad_script("unknown step: " + w[0]);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> step;
    for (int i = 1; i <= argc; ++i) {
        if (i == argc || std::strcmp(argv[i], ";") == 0) {
            if (!step.empty()) run_step(step);
            step.clear();
        } else {
            step.emplace_back(argv[i]);
        }
    }
    return 0;
}
