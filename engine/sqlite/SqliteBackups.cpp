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
#include <sstream>

#include "engine/Digest.h"
#include "engine/sqlite/SqlitePrefs.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = "prefs-";
constexpr const char* kSuffix = ".db";
constexpr const char* kTempPrefix = ".tmp-";
constexpr const char* kIndexHeader = "idlerpg-backups 1";
// Far more than kKept lines: an index beyond it is not ours.
constexpr std::size_t kMaxIndexBytes = 64 << 10;

bool IsBackupName(const std::string& name) {
    return name.starts_with(kPrefix) && name.ends_with(kSuffix) &&
           name.size() == std::string_view("prefs-20260101T000000.000Z.db").size() &&
           name.find('/') == std::string::npos;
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

bool IsRegular(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool SyncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The index as recorded, oldest first; entries whose file is gone stay in (they are dropped at
// the next write). A file that is not a regular file of ours reads as empty.
std::vector<SqliteBackups::Entry> ReadIndex(const std::string& dir) {
    std::vector<SqliteBackups::Entry> entries;
    const int fd = ::open((dir + "/" + SqliteBackups::kIndexName).c_str(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return entries;
    struct stat st {};
    std::string text;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<std::size_t>(st.st_size) <= kMaxIndexBytes) {
        text.resize(static_cast<std::size_t>(st.st_size));
        const ssize_t got = ::pread(fd, text.data(), text.size(), 0);
        text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    ::close(fd);
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kIndexHeader) return entries;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, digest;
        int player = -1;
        if (!(fields >> name >> digest >> player) || !IsBackupName(name) || player < 0 ||
            player > 1)
            continue;
        entries.push_back({dir + "/" + name, digest, player == 1});
    }
    return entries;
}

// Replaces the index through a synced temporary: it reads as the old one or the new, whole.
bool WriteIndex(const std::string& dir, const std::vector<SqliteBackups::Entry>& entries) {
    std::string text = std::string(kIndexHeader) + "\n";
    for (const auto& e : entries)
        text += fs::path(e.path).filename().string() + " " + e.digest + " " +
                (e.hasPlayer ? "1" : "0") + "\n";
    const std::string temp = dir + "/" + kTempPrefix + SqliteBackups::kIndexName;
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    const std::string index = dir + "/" + SqliteBackups::kIndexName;
    ok = ok && std::rename(temp.c_str(), index.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

// What the copy holds, as one digest, and whether a player's number is in it.
bool DigestOf(sqlite3* db, std::string& digest, bool& hasPlayer) {
    const sqlite::Stmt s =
        sqlite::Prepare(db, "SELECT key, typeof(value), value FROM prefs ORDER BY key");
    if (!s) return false;
    std::string bytes;
    hasPlayer = false;
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        for (int col = 0; col < 3; ++col) {
            const auto* p = static_cast<const char*>(sqlite3_column_blob(s.get(), col));
            const int n = sqlite3_column_bytes(s.get(), col);
            bytes += std::to_string(n) + ":";
            bytes.append(p ? p : "", static_cast<std::size_t>(n));
        }
        const auto* key = static_cast<const char*>(sqlite3_column_blob(s.get(), 0));
        if (key &&
            std::string_view(key, static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 0))) ==
                "userId" &&
            sqlite3_column_type(s.get(), 2) == SQLITE_INTEGER &&
            sqlite3_column_int64(s.get(), 2) > 0)
            hasPlayer = true;
    }
    if (rc != SQLITE_DONE) return false;
    digest = Sha256Hex(bytes);
    return true;
}

// Check, sync, rotate, rename: what the copy needs once its pages are all written. Files
// rotated out are deleted before the index stops naming them and the new one is named before
// it is renamed into place, so a crash between any two steps leaves no file the index forgot
// (only names it lists that are not there, which are passed over and dropped at the next write).
std::string FinishCopy(sqlite::Db dest, const std::string& temp, long long stamp,
                       const std::string& dir, std::string& holder) {
    std::error_code ec;
    std::string answer;
    {
        const sqlite::Stmt check = sqlite::Prepare(dest.get(), "PRAGMA quick_check");
        if (check && sqlite3_step(check.get()) == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
            answer = t ? t : "";
        }
    }
    SqliteBackups::Entry made;
    const bool digested = answer == "ok" && DigestOf(dest.get(), made.digest, made.hasPlayer);
    dest.reset();  // closed here, its statements done: no -wal or -shm is left beside the copy
    if (!digested) {
        fs::remove(temp, ec);
        return "backup " + temp + " failed its check";
    }
    std::vector<SqliteBackups::Entry> entries = ReadIndex(dir);
    std::erase_if(entries, [](const auto& e) { return !IsRegular(e.path); });
    if (!entries.empty() && entries.back().digest == made.digest) {
        fs::remove(temp, ec);  // the newest already holds exactly this
        holder = entries.back().path;
        return {};
    }
    if (!SyncPath(temp, O_RDONLY)) {
        const std::string why = std::strerror(errno);
        fs::remove(temp, ec);
        return "backup " + temp + " could not be written: " + why;
    }
    // A name nobody holds, even when the clock went back or someone put files here.
    while (Exists(dir + "/" + StampName(stamp))) ++stamp;
    made.path = dir + "/" + StampName(stamp);
    entries.push_back(made);
    const std::size_t drop =
        entries.size() > SqliteBackups::kKept ? entries.size() - SqliteBackups::kKept : 0;
    for (std::size_t i = 0; i < drop; ++i)
        if (IsRegular(entries[i].path)) ::unlink(entries[i].path.c_str());
    entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(drop));
    if (!WriteIndex(dir, entries) || std::rename(temp.c_str(), made.path.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        fs::remove(temp, ec);
        return "backup " + made.path + " could not be written: " + why;
    }
    SyncPath(dir, O_RDONLY | O_DIRECTORY);
    holder = made.path;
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
    if (!finishError_.empty())
        Report(finishError_);
    else if (!error.empty())
        Report(error);
}

void SqliteBackups::Report(const std::string& line) {
    std::string one = "store: " + line;
    std::replace_if(
        one.begin(), one.end(), [](char c) { return c == '\n' || c == '\r'; }, '?');
    if (sink_)
        sink_(one);
    else
        std::fprintf(stderr, "%s\n", one.c_str());
}

void SqliteBackups::JoinFinisher() {
    if (finisher_.joinable()) finisher_.join();
}

void SqliteBackups::Start() {
    started_ = true;
    if (backup_) return;
    // The last one still being checked and synced: a frame never waits for it; try again later.
    if (finishing_) return;
    sinceLast_ = 0;
    JoinFinisher();
    if (::mkdir(dir_.c_str(), 0700) != 0 && errno != EEXIST) {
        Report("cannot create " + dir_ + ": " + std::strerror(errno));
        return;
    }
    // The backup holds every set made so far, also those a stepped run has not written yet.
    store_.Flush();
    using namespace std::chrono;
    long long ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    ms = std::max(ms, lastStamp_ + 1);  // fast simulated play makes several a second
    lastStamp_ = stamp_ = ms;
    // What a crash mid-backup left: never under a backup's name, so never taken for one.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir_, ec))
        if (e.path().filename().string().starts_with(kTempPrefix)) fs::remove(e.path(), ec);
    tempPath_ = dir_ + "/" + kTempPrefix + std::to_string(::getpid()) + "-" + std::to_string(ms);
    const int fd =
        ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        Report("cannot create " + tempPath_ + ": " + std::strerror(errno));
        return;
    }
    ::close(fd);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(tempPath_.c_str(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    dest_.reset(raw);
    if (rc != SQLITE_OK) {
        Report("cannot open " + tempPath_);
        Abandon();
        return;
    }
    // The copy is synced once, whole, before it gets its name: no journal, no syncs per step.
    // Exclusive: the copy is read again (check, digest) with no -shm beside it.
    sqlite3_exec(raw,
                 "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF",
                 nullptr, nullptr, nullptr);
    backup_.reset(sqlite3_backup_init(raw, "main", store_.db_.get(), "main"));
    if (!backup_) {
        Report("cannot back up to " + tempPath_ + ": " + sqlite3_errmsg(raw));
        Abandon();
    }
}

void SqliteBackups::Abandon() {
    backup_.reset();
    dest_.reset();
    std::error_code ec;
    fs::remove(tempPath_, ec);
}

void SqliteBackups::Handoff() {
    const int rc = sqlite3_backup_finish(backup_.release());
    if (rc != SQLITE_OK) {
        Report("backup to " + tempPath_ + " failed: " + sqlite3_errstr(rc));
        Abandon();
        return;
    }
    JoinFinisher();
    finishing_ = true;
    finisher_ = std::thread(
        [this, dest = std::move(dest_), temp = tempPath_, stamp = stamp_, dir = dir_]() mutable {
            std::string holder;
            std::string error = FinishCopy(std::move(dest), temp, stamp, dir, holder);
            std::lock_guard lock(mutex_);
            finished_ = holder;
            finishError_ = std::move(error);
            finishing_ = false;
        });
}

void SqliteBackups::Frame(double playSeconds) {
    if (!started_) return;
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
    // The copy reads what is in the file: the keys still waiting for their slice go in first.
    store_.Flush();
    const int rc = sqlite3_backup_step(backup_.get(), kPagesPerSlice);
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
    store_.Flush();
    int rc;
    while ((rc = sqlite3_backup_step(backup_.get(), -1)) == SQLITE_OK || rc == SQLITE_BUSY ||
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
    if (finished_.empty()) {
        error = "the backup failed";
        return {};
    }
    return finished_;
}

std::vector<SqliteBackups::Entry> SqliteBackups::Entries(const std::string& dataDir) {
    auto entries = ReadIndex((fs::path(dataDir) / kDirName).string());
    std::erase_if(entries, [](const Entry& e) { return !IsRegular(e.path); });
    std::reverse(entries.begin(), entries.end());
    return entries;
}

std::vector<std::string> SqliteBackups::List(const std::string& dataDir) {
    std::vector<std::string> paths;
    for (const Entry& e : Entries(dataDir)) paths.push_back(e.path);
    return paths;
}

std::string SqliteBackups::NewestGood(const std::string& dataDir) {
    for (const Entry& e : Entries(dataDir))
        if (e.hasPlayer && SqlitePrefs::CheckFile(e.path).empty()) return e.path;
    return {};
}

}  // namespace engine
