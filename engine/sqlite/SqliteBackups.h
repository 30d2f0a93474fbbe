#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/sqlite/Handles.h"

namespace engine {

class SqlitePrefs;

// Copies of the save in <dataDir>/backups/, named by their UTC time
// (prefs-YYYYMMDDTHHMMSS.mmmZ.db). Each is copied with SQLite's online backup interface under a
// hidden temporary name, then checked (quick_check), synced and renamed: a crash at any moment
// leaves no half file under a backup's name.
//
// Which files are backups, and their order, is the game's own record, the folder's index (one
// line per backup, oldest first, with a digest of what it holds and whether it holds a player):
// names dated in the future, files planted under a backup's name and anything not a regular
// file are never taken for one, never rotated out and never deleted. The newest kKept are kept;
// a copy that holds exactly what the newest holds is not kept again.
//
// The copy runs between frames in slices of pages on the game's connection (the store holds its
// file exclusively, so no other connection could read it); the check, sync, rename and rotation
// run on a thread of their own on the copy's connection, so no frame waits for the disk.
class SqliteBackups {
  public:
    using ErrorSink = std::function<void(std::string_view)>;
    static constexpr int kKept = 8;
    static constexpr double kEverySeconds = 30 * 60;
    static constexpr const char* kDirName = "backups";
    static constexpr const char* kIndexName = "index";

    // One backup as the index records it.
    struct Entry {
        std::string path;
        std::string digest;  // of the keys and values it holds
        bool hasPlayer = false;
    };

    // Errors go to sink (stderr when none).
    SqliteBackups(SqlitePrefs& store, std::string dataDir, ErrorSink sink = nullptr);
    // Finishes a backup under way (the save is small: a few pages), then waits for its check.
    ~SqliteBackups();
    SqliteBackups(const SqliteBackups&) = delete;
    SqliteBackups& operator=(const SqliteBackups&) = delete;

    // Begins a backup now, unless one is being copied.
    void Start();
    // Once a frame with the frame's play time: copies a slice; every kEverySeconds of play
    // after the last Start begins the next backup. Nothing begins before the first Start.
    void Frame(double playSeconds);
    // Copies the rest at once and waits until the backup is checked and in place (import,
    // tests); the path of the backup that holds the save now (the newest, when it already held
    // the same), or empty with the reason in error.
    std::string Complete(std::string& error);
    bool copying() const { return backup_ != nullptr; }
    // Copying, or the copy still being checked and synced.
    bool busy() const { return backup_ != nullptr || finishing_; }
    // Pages copied per frame.
    static constexpr int kPagesPerSlice = 64;

    // The backups of the index that are still there as regular files, newest first.
    static std::vector<Entry> Entries(const std::string& dataDir);
    // Their paths.
    static std::vector<std::string> List(const std::string& dataDir);
    // The newest backup that holds a player and passes the checks the store makes at start,
    // or empty.
    static std::string NewestGood(const std::string& dataDir);

  private:
    void Abandon();
    void Handoff();
    void Report(const std::string& line);
    void JoinFinisher();

    SqlitePrefs& store_;
    std::string dataDir_;
    std::string dir_;
    ErrorSink sink_;
    bool started_ = false;
    double sinceLast_ = 0;
    sqlite::Db dest_;
    sqlite::Backup backup_;
    std::string tempPath_;
    long long stamp_ = 0;  // ms since 1970 for the backup's name
    std::thread finisher_;
    std::mutex mutex_;
    std::string finished_;     // path that holds the last backup (under mutex_)
    std::string finishError_;  // what the finisher could not do (under mutex_)
    long long lastStamp_ = 0;
    std::atomic<bool> finishing_{false};  // the finisher has not ended yet
};

}  // namespace engine
