#include "engine/sqlite/SaveFileLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

namespace {

// SQLite's unix locks live on these bytes of the database file (its PENDING_BYTE, then the
// reserved byte and the shared range), beyond the data of any file a save can be.
constexpr off_t kLockFirst = 0x40000000;
constexpr off_t kLockBytes = 2 + 510;

}  // namespace

SaveFileLock::SaveFileLock(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kLockFirst;
    lock.l_len = kLockBytes;
    if (::fcntl(fd_, F_OFD_SETLK, &lock) == 0) {
        held_ = true;
        return;
    }
    busy_ = errno == EAGAIN || errno == EACCES;
}

SaveFileLock::~SaveFileLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
