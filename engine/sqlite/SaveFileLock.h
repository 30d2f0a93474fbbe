#pragma once
#include <string>

namespace engine {

// Takes the save file's SQLite lock bytes as a writer would, without SQLite and without reading
// the file: held() is false when a running game's store (or anything else) has the file, and
// while held no game can open it. An open-file-description lock, so opening and closing the
// file elsewhere in this process (a copy for its check) does not drop it.
class SaveFileLock {
  public:
    explicit SaveFileLock(const std::string& path);
    ~SaveFileLock();
    SaveFileLock(const SaveFileLock&) = delete;
    SaveFileLock& operator=(const SaveFileLock&) = delete;

    bool held() const { return held_; }
    // Something else holds the file (as opposed to: it could not be opened at all).
    bool busy() const { return busy_; }

  private:
    int fd_ = -1;
    bool held_ = false;
    bool busy_ = false;
};

}  // namespace engine
