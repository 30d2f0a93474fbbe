#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_backup;

namespace engine {

class SqlitePrefs;

// Copies of the save in <dataDir>/backups/, named by their UTC time (prefs-YYYYMMDDTHHMMSS.mmmZ.db,
// so names sort by age), the newest kKept kept. Each is copied with SQLite's online backup
// interface under a hidden temporary name, then checked (quick_check), synced and renamed: a
// crash at any moment leaves no half file under a backup's name.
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

    SqliteBackups(SqlitePrefs& store, std::string dataDir, ErrorSink sink = nullptr);
    // Finishes a backup under way (the save is small: a few pages), then waits for its check.
    ~SqliteBackups();
    SqliteBackups(const SqliteBackups&) = delete;
    SqliteBackups& operator=(const SqliteBackups&) = delete;

    // Begins a backup now, unless one is being copied.
    void Start();
    // Once a frame with the frame's play time: copies a slice; every kEverySeconds of play
    // begins the next backup.
    void Frame(double playSeconds);
    // Copies the rest at once and waits until the backup is checked and in place (import,
    // tests); the path of the new backup, or empty with the reason in error.
    std::string Complete(std::string& error);
    bool copying() const { return backup_ != nullptr; }
    // Copying, or the copy still being checked and synced.
    bool busy() const { return backup_ != nullptr || finishing_; }
    // Pages copied per frame.
    static constexpr int kPagesPerSlice = 64;

    // Backups in dir/backups, newest first (only complete ones: hidden temporaries aside).
    static std::vector<std::string> List(const std::string& dataDir);
    // The newest backup that passes the checks the store makes at start, or empty.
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
    double sinceLast_ = 0;
    sqlite3* dest_ = nullptr;
    sqlite3_backup* backup_ = nullptr;
    std::string tempPath_, finalPath_;
    std::thread finisher_;
    std::mutex mutex_;
    std::string finished_;     // path the finisher put in place (under mutex_)
    std::string finishError_;  // what the finisher could not do (under mutex_)
    long long lastStamp_ = 0;
    std::atomic<bool> finishing_{false};  // the finisher has not ended yet
};

}  // namespace engine
