/*
 * Flushes a directory's own entries to disk by calling fsync on the directory itself.
 */
#include "engine/FileSync.h"

#include <fcntl.h>
#include <unistd.h>

namespace engine {

void SyncDir(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace engine
