/*
 * Carries out one parsed action on the files in the working directory and reports how it went as
 * text, empty for success. perform_action turns the names into paths and makes one system call for
 * most kinds; a write goes through write_in_place, which builds the new bytes from the old ones
 * first.
 */
#include "perform_action.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fixture.hpp"
#include "work_files.hpp"

namespace transcript {
namespace {

namespace fs = std::filesystem;

std::string write_in_place(const fs::path& path, const FixtureText& body) {
    // The old bytes are read before anything is written, because start in the body refers to them.
    // A faulty body returns before the open, so the file stays as it was.
    const FileImage now = read_image(path);
    FileImage image;
    try {
        image = build_fixture(body, &now);
    } catch (const FixtureError& e) {
        return e.what();
    }
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return std::strerror(errno);
    const std::size_t size = image.bytes.size();
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pwrite(fd, image.bytes.data() + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // The cut comes last and only after a full write; it removes the old tail when the new image
    // is shorter.
    const bool written = done == size && ftruncate(fd, static_cast<off_t>(size)) == 0;
    // Taken before close(), which may change errno.
    const std::string why = written ? "" : std::strerror(errno);
    close(fd);
    return why;
}

}  // namespace

std::string perform_action(const Action& action, const fs::path& work) {
    const fs::path name = work / action.name, source = work / action.source;
    // The system call is made as the argument is evaluated, so errno is still its own when the
    // text is fetched.
    const auto outcome = [](int status) { return status == 0 ? std::string() : std::string(std::strerror(errno)); };
    std::string why;
    switch (action.kind) {
        case Action::Kind::write:
            why = write_in_place(name, action.body);
            break;
        case Action::Kind::move:
            why = outcome(rename(source.c_str(), name.c_str()));
            break;
        case Action::Kind::remove:
            why = outcome(unlink(name.c_str()));
            break;
        case Action::Kind::symlink:  // the link holds the bare name: it is found in the directory
            why = outcome(symlink(action.source.c_str(), name.c_str()));
            break;
        case Action::Kind::link:
            why = outcome(link(source.c_str(), name.c_str()));
            break;
        case Action::Kind::chmod:
            why = outcome(chmod(name.c_str(), static_cast<mode_t>(action.mode)));
            break;
        case Action::Kind::close_stdout:
            why = "the runner closes standard output";
            break;
    }
    return why.empty() ? why : "line " + std::to_string(action.line) + ": " + action.text + ": " + why;
}

}  // namespace transcript
