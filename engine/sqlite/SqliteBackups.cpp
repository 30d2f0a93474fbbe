#include "engine/sqlite/SqliteBackups.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/sqlite/SqlitePrefs.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = "prefs-";
constexpr const char* kSuffix = ".db";
constexpr const char* kTempPrefix = ".tmp-";

bool IsBackupName(const std::string& name) {
    return name.starts_with(kPrefix) && name.ends_with(kSuffix) &&
           name.size() == std::string_view("prefs-20260101T000000.000Z.db").size();
}

std::string StampName(long long ms) {
    const std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    ::gmtime_r(&secs, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%04d%02d%02dT%02d%02d%02d.%03dZ%s", kPrefix,
                  tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(ms % 1000), kSuffix);
    return buf;
}

bool SyncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Check, sync, rename, rotate: what the copy needs once its pages are all written.
std::string FinishCopy(sqlite3* dest, const std::string& temp, const std::string& final,
                       const std::string& dir) {
    std::string answer;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(dest, "PRAGMA quick_check", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        answer = t ? t : "";
    }
    sqlite3_finalize(s);
    sqlite3_close(dest);
    std::error_code ec;
    if (answer != "ok") {
        fs::remove(temp, ec);
        return "backup " + final + " failed its check";
    }
    if (!SyncPath(temp, O_RDONLY) || std::rename(temp.c_str(), final.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        fs::remove(temp, ec);
        return "backup " + final + " could not be written: " + why;
    }
    SyncPath(dir, O_RDONLY | O_DIRECTORY);
    const auto all = SqliteBackups::List(fs::path(dir).parent_path().string());
    for (std::size_t i = SqliteBackups::kKept; i < all.size(); ++i) fs::remove(all[i], ec);
    return {};
}

}  // namespace

SqliteBackups::SqliteBackups(SqlitePrefs& store, std::string dataDir, ErrorSink sink)
    : store_(store),
      dataDir_(std::move(dataDir)),
      dir_((fs::path(dataDir_) / kDirName).string()),
      sink_(std::move(sink)) {}

SqliteBackups::~SqliteBackups() {
    std::string error;
    if (backup_) Complete(error);
    JoinFinisher();
    if (!finishError_.empty()) std::fprintf(stderr, "store: %s\n", finishError_.c_str());
}

void SqliteBackups::Report(const std::string& line) {
    if (sink_)
        sink_("store: " + line);
    else
        std::fprintf(stderr, "store: %s\n", line.c_str());
}

void SqliteBackups::JoinFinisher() {
    if (finisher_.joinable()) finisher_.join();
}

void SqliteBackups::Start() {
    if (backup_) return;
    // The last one still being checked and synced: a frame never waits for it; try again later.
    if (finishing_) return;
    sinceLast_ = 0;
    JoinFinisher();
    if (::mkdir(dir_.c_str(), 0700) != 0 && errno != EEXIST) {
        Report("cannot create " + dir_ + ": " + std::strerror(errno));
        return;
    }
    // What a crash mid-backup left: never under a backup's name, so never taken for one.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir_, ec))
        if (e.path().filename().string().starts_with(kTempPrefix)) fs::remove(e.path(), ec);
    using namespace std::chrono;
    long long ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    ms = std::max(ms, lastStamp_ + 1);  // fast simulated play makes several a second
    lastStamp_ = ms;
    const std::string name = StampName(ms);
    finalPath_ = (fs::path(dir_) / name).string();
    tempPath_ = (fs::path(dir_) / (kTempPrefix + name)).string();
    const int fd = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        Report("cannot create " + tempPath_ + ": " + std::strerror(errno));
        return;
    }
    ::close(fd);
    if (sqlite3_open_v2(tempPath_.c_str(), &dest_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK) {
        Report("cannot open " + tempPath_);
        Abandon();
        return;
    }
    // The copy is synced once, whole, before it gets its name: no journal, no syncs per step.
    sqlite3_exec(dest_, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr,
                 nullptr);
    backup_ = sqlite3_backup_init(dest_, "main", store_.db_, "main");
    if (!backup_) {
        Report("cannot back up to " + tempPath_ + ": " + sqlite3_errmsg(dest_));
        Abandon();
    }
}

void SqliteBackups::Abandon() {
    if (backup_) sqlite3_backup_finish(backup_);
    backup_ = nullptr;
    if (dest_) sqlite3_close(dest_);
    dest_ = nullptr;
    std::error_code ec;
    fs::remove(tempPath_, ec);
}

void SqliteBackups::Handoff() {
    const int rc = sqlite3_backup_finish(backup_);
    backup_ = nullptr;
    if (rc != SQLITE_OK) {
        Report("backup to " + tempPath_ + " failed: " + sqlite3_errstr(rc));
        Abandon();
        return;
    }
    sqlite3* dest = dest_;
    dest_ = nullptr;
    JoinFinisher();
    finishing_ = true;
    finisher_ = std::thread([this, dest, temp = tempPath_, final = finalPath_, dir = dir_] {
        std::string error = FinishCopy(dest, temp, final, dir);
        std::lock_guard lock(mutex_);
        if (error.empty())
            finished_ = final;
        else
            finishError_ = std::move(error);
        finishing_ = false;
    });
}

void SqliteBackups::Frame(double playSeconds) {
    {
        std::lock_guard lock(mutex_);
        if (!finishError_.empty()) {
            Report(finishError_);
            finishError_.clear();
        }
    }
    sinceLast_ += playSeconds;
    if (!backup_) {
        if (sinceLast_ >= kEverySeconds) Start();
        return;
    }
    const int rc = sqlite3_backup_step(backup_, kPagesPerSlice);
    if (rc == SQLITE_DONE) {
        Handoff();
    } else if (rc != SQLITE_OK && rc != SQLITE_BUSY && rc != SQLITE_LOCKED) {
        Report("backup to " + tempPath_ + " failed: " + sqlite3_errstr(rc));
        Abandon();
    }
}

std::string SqliteBackups::Complete(std::string& error) {
    if (!backup_) {
        JoinFinisher();
        Start();
    }
    if (!backup_) {
        error = "the backup could not begin";
        return {};
    }
    int rc;
    while ((rc = sqlite3_backup_step(backup_, -1)) == SQLITE_OK || rc == SQLITE_BUSY ||
           rc == SQLITE_LOCKED) {
    }
    if (rc != SQLITE_DONE) {
        error = std::string("the backup failed: ") + sqlite3_errstr(rc);
        Abandon();
        return {};
    }
    Handoff();
    JoinFinisher();
    std::lock_guard lock(mutex_);
    if (!finishError_.empty()) {
        error = finishError_;
        finishError_.clear();
        return {};
    }
    if (finished_ != finalPath_) {
        error = "the backup failed";
        return {};
    }
    return finished_;
}

std::vector<std::string> SqliteBackups::List(const std::string& dataDir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(dataDir) / kDirName, ec)) {
        const std::string name = e.path().filename().string();
        if (IsBackupName(name) && e.is_regular_file(ec)) names.push_back(e.path().string());
    }
    std::sort(names.rbegin(), names.rend());
    return names;
}

std::string SqliteBackups::NewestGood(const std::string& dataDir) {
    for (const std::string& path : List(dataDir))
        if (SqlitePrefs::CheckFile(path).empty()) return path;
    return {};
}

}  // namespace engine
