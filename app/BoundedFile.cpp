/*
 * Reads a file into memory under a size limit, and turns a byte offset into a place in the text.
 * The file is opened once and then checked through its descriptor, so the type and size tested
 * belong to the file that is read. The two functions share no state.
 */
#include "app/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

struct Fd {
    int fd;
    // Closes the descriptor on each return path; a failed open leaves -1, which is not closed.
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

bool ReadBoundedFile(const std::string& path, std::size_t maxBytes, std::string& out,
                     std::string& why) {
    // Non-blocking: opening a fifo nobody writes to must not wait for a writer.
    Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (f.fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return false;
    }
    if (static_cast<std::size_t>(st.st_size) > maxBytes) {
        why = "larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    // out is emptied only here, so the earlier failures leave it as it was, while a later one can
    // leave part of the file in it.
    out.clear();
    char buf[65536];
    for (;;) {
        const ssize_t got = ::read(f.fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            why = std::strerror(errno);
            return false;
        }
        if (got == 0) break;
        out.append(buf, static_cast<std::size_t>(got));
        // The file may grow while it is read.
        if (out.size() > maxBytes) {
            why = "larger than " + std::to_string(maxBytes) + " bytes";
            return false;
        }
    }
    return true;
}

std::string LineAndColumn(const std::string& text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}
