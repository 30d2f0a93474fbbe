#include "engine/sqlite/SqlitePrefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include "engine/FileSync.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr int kBusyTimeoutMs = 200;
// Checkpoints (with their syncs) happen at Save(), so a set only appends to the log. This only
// bounds the log (about 8 MB) when the game goes long without saving; that set pays the copy.
constexpr int kBackstopFrames = 8000;
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) "
    "WITHOUT ROWID";
// The same table as SQLite keeps it in sqlite_schema: the only object a save may hold.
constexpr const char* kStoredSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";
// Far beyond anything the game writes, and small enough that a hostile file cannot make the
// start or each set slow.
constexpr off_t kMaxFileBytes = 64 << 20;
constexpr long long kMaxRows = 100000;
// Not the file's fault: said as is, with no hint of a backup.
constexpr const char* kNoScratch = "cannot be checked: no usable temporary directory (see TMPDIR)";

std::string ErrorText(int err) {
    return std::strerror(err);
}

// Every line we print about the file names it and stays on one line.
std::string OneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string MakeDataDir(const std::string& dir) {
    if (dir.empty()) return "no data directory given";
    fs::path built;
    for (const auto& part : fs::path(dir)) {
        built /= part;
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST)
            return "cannot create data directory " + built.string() + ": " + ErrorText(errno);
    }
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return "data directory " + dir + " is not a directory";
    return {};
}

// The first row of a query as text, for PRAGMA answers.
int QueryText(sqlite3* db, const char* sql, std::string& first) {
    const sqlite::Stmt stmt = sqlite::Prepare(db, sql);
    if (!stmt) return sqlite3_extended_errcode(db);
    int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
        first = t ? t : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        first.clear();
        rc = SQLITE_OK;
    }
    return rc;
}

// Nothing in a file may run code on our connections, and no value may outgrow the bounds.
void Harden(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, static_cast<int>(SqlitePrefs::kMaxValueBytes) + 1024);
}

// A private directory for the copies the check works on, removed with the object.
class ScratchDir {
  public:
    ScratchDir() {
        // A TMPDIR that is no directory is an answer, not an exception.
        std::error_code ec;
        const fs::path base = fs::temp_directory_path(ec);
        if (ec) return;
        std::string tmpl = (base / "idlerpg-check-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// What we can tell from the file itself without SQLite: readable, writable, a regular file,
// the SQLite header with a sane page size and a whole number of pages.
std::string CheckHeader(const std::string& path, off_t& size) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "cannot be opened: " + ErrorText(errno);
    // Followed, a link would put the save wherever it points, with that place's permissions.
    if (S_ISLNK(st.st_mode)) return "is a symbolic link";
    if (!S_ISREG(st.st_mode)) return "is not a regular file";
    if (st.st_size > kMaxFileBytes) return "is too large to be a save";
    for (const char* suffix : {"-wal", "-journal"}) {
        struct stat j {};
        if (::lstat((path + suffix).c_str(), &j) != 0) continue;
        if (!S_ISREG(j.st_mode)) return "has a " + std::string(suffix + 1) + " that is not a file";
        if (j.st_size > kMaxFileBytes) return "has a " + std::string(suffix + 1) + " too large";
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return "cannot be opened: " + ErrorText(errno);
    std::array<unsigned char, 100> h{};
    const ssize_t got = ::pread(fd, h.data(), h.size(), 0);
    const int readErr = errno;
    ::close(fd);
    if (got < 0) return "cannot be read: " + ErrorText(readErr);
    if (::access(path.c_str(), W_OK) != 0) return "cannot be written: " + ErrorText(errno);
    size = st.st_size;
    if (size == 0) return {};                            // created but never written: a new store
    static constexpr char kMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
    if (got < static_cast<ssize_t>(h.size()) || std::memcmp(h.data(), kMagic, sizeof kMagic) != 0)
        return "is not a database";
    long pageSize = (h[16] << 8) | h[17];
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return "is not a database (bad page size)";
    if (size % pageSize != 0) return "is truncated or damaged (not a whole number of pages)";
    return {};
}

// Printable ASCII only: names read from a file go into a line on the player's terminal.
std::string Shown(std::string s) {
    for (char& c : s)
        if (c < 0x20 || c > 0x7e) c = '?';
    return s.size() > 40 ? s.substr(0, 40) + "..." : s;
}

// Only the one table, as the game makes it: a trigger, view or index of someone else's would
// run on (or change) the game's own writes. Then the bounds on what the rows hold.
std::string CheckSchema(sqlite3* db) {
    sqlite::Stmt stmt = sqlite::Prepare(db, "SELECT type, name, sql FROM sqlite_schema");
    if (!stmt) return "is damaged: " + OneLine(sqlite3_errmsg(db));
    sqlite3_stmt* raw = stmt.get();
    bool hasTable = false;
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        auto text = [raw](int i) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(raw, i));
            return std::string(t ? t : "");
        };
        const std::string type = text(0), name = text(1), sql = text(2);
        if (type == "table" && name == "prefs" && sql == kStoredSchema) {
            hasTable = true;
            continue;
        }
        if (type == "table" && name != "prefs")
            return "is a database of some other program (table " + Shown(name) + ")";
        if (type == "table") return "has a prefs table of another shape";
        return "holds a " + Shown(type) + " the game never makes (" + Shown(name) + ")";
    }
    if (rc != SQLITE_DONE) return "is damaged: " + OneLine(sqlite3_errmsg(db));
    stmt.reset();
    if (!hasTable) return {};
    stmt = sqlite::Prepare(db,
                           "SELECT count(*), max(length(CAST(key AS BLOB))), "
                           "max(length(CAST(value AS BLOB))) FROM prefs");
    if (!stmt) return "is damaged: " + OneLine(sqlite3_errmsg(db));
    raw = stmt.get();
    rc = sqlite3_step(raw);
    if (rc == SQLITE_TOOBIG) return "holds a value longer than a save can";
    if (rc != SQLITE_ROW) return "is damaged: " + OneLine(sqlite3_errmsg(db));
    if (sqlite3_column_int64(raw, 0) > kMaxRows) return "holds more keys than a save can";
    if (sqlite3_column_int64(raw, 1) > static_cast<long long>(SqlitePrefs::kMaxKeyBytes))
        return "holds a key longer than a save can";
    if (sqlite3_column_int64(raw, 2) > static_cast<long long>(SqlitePrefs::kMaxValueBytes))
        return "holds a value longer than a save can";
    return {};
}

// SQLite's check and the schema's on a connection to a copy of the save.
std::string CheckOpened(sqlite3* db) {
    std::string answer;
    const int rc = QueryText(db, "PRAGMA quick_check", answer);
    if (rc == SQLITE_NOTADB) return "is not a database";
    if (rc != SQLITE_OK) return "is damaged: " + OneLine(sqlite3_errmsg(db));
    if (answer != "ok") return "fails its integrity check: " + OneLine(answer);
    return CheckSchema(db);
}

// Runs SQLite's own check on copies of the file and its journals, so that a refused file is
// never touched: opening the real one would replay its journal onto it. The copies behave
// exactly as the real file would on open (the same bytes), including a hot WAL after a crash.
std::string CheckCopy(const std::string& path) {
    ScratchDir scratch;
    if (scratch.path().empty()) return kNoScratch;
    const std::string copy = scratch.path() + "/" + SqlitePrefs::kFileName;
    for (const char* suffix : {"", "-wal", "-journal"}) {
        const std::string from = path + suffix;
        if (*suffix && !Exists(from)) continue;
        std::error_code ec;
        fs::copy_file(from, copy + suffix, ec);
        if (!ec) fs::permissions(copy + suffix, fs::perms::owner_read | fs::perms::owner_write, ec);
        if (ec) return "cannot be read: " + OneLine(ec.message());
    }
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(copy.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    const sqlite::Db db(raw);
    if (rc == SQLITE_OK) Harden(raw);
    if (rc != SQLITE_OK) return "cannot be opened: " + OneLine(sqlite3_errstr(rc));
    return CheckOpened(db.get());
}

// With no log beside it the file alone is the database: its bytes are checked in memory, so
// a start writes nothing for the check (a copy on disk costs a file made and removed).
std::string CheckImage(const std::string& path, off_t size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return "cannot be opened: " + ErrorText(errno);
    auto* bytes = static_cast<unsigned char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(size)));
    off_t got = 0;
    ssize_t n = 1;
    while (bytes && got < size && n > 0) {
        n = ::pread(fd, bytes + got, static_cast<std::size_t>(size - got), got);
        if (n > 0) got += n;
    }
    const int readErr = errno;
    ::close(fd);
    if (!bytes) return "cannot be checked: out of memory";
    if (got != size) {
        sqlite3_free(bytes);
        return n < 0 ? "cannot be read: " + ErrorText(readErr) : "cannot be read: it shrank";
    }
    // A save in WAL mode says so in its header; memory holds no log, so the image is marked
    // as a rollback database, which changes nothing the check reads.
    if (bytes[18] == 2) bytes[18] = 1;
    if (bytes[19] == 2) bytes[19] = 1;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr);
    const sqlite::Db db(raw);
    if (rc != SQLITE_OK) {
        sqlite3_free(bytes);
        return "cannot be opened: " + OneLine(sqlite3_errstr(rc));
    }
    Harden(raw);
    rc = sqlite3_deserialize(raw, "main", bytes, size, size,
                             SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK) return "cannot be opened: " + OneLine(sqlite3_errstr(rc));
    return CheckOpened(raw);
}

std::string CheckExisting(const std::string& path) {
    off_t size = 0;
    if (std::string e = CheckHeader(path, size); !e.empty()) return e;
    if (size == 0) {
        // An empty file beside a log that holds data: SQLite would throw the log away.
        struct stat st {};
        if (::stat((path + "-wal").c_str(), &st) == 0 && st.st_size > 0)
            return "is empty but " + path + "-wal beside it holds data";
        return {};
    }
    if (!Exists(path + "-wal") && !Exists(path + "-journal")) return CheckImage(path, size);
    return CheckCopy(path);
}

}  // namespace

SqlitePrefs::Opened SqlitePrefs::Open(const std::string& dataDir) {
    Opened result;
    const std::string path = (fs::path(dataDir) / kFileName).string();
    auto refuse = [&](const std::string& why) {
        result.error = OneLine("save file " + path + " " + why);
        return std::move(result);
    };
    if (std::string e = MakeDataDir(dataDir); !e.empty()) {
        result.error = OneLine(e);
        return result;
    }
    if (Exists(path)) {
        if (std::string e = CheckExisting(path); !e.empty()) {
            result.damaged = e != kNoScratch;
            return refuse(e);
        }
    } else {
        if (Exists(path + "-wal")) return refuse("is missing but " + path + "-wal is there");
        // Created by us so that it is private to the player; SQLite takes an empty file as new.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return refuse("cannot be created: " + ErrorText(errno));
        ::close(fd);
        SyncDir(dataDir);
    }
    const bool hadLog = Exists(path + "-wal");
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    sqlite::Db db(raw);
    if (rc != SQLITE_OK) return refuse("cannot be opened: " + OneLine(sqlite3_errstr(rc)));
    Harden(raw);
    std::unique_ptr<SqlitePrefs> prefs(new SqlitePrefs(path, std::move(db)));
    std::string e = prefs->Prepare();
    if (e.empty()) {
        e = prefs->Load();
        result.damaged = !e.empty();
    }
    if (!e.empty()) {
        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        prefs.reset();
        // Switching to the log may have made an empty one: the refused file is left as it was.
        struct stat st {};
        if (!hadLog && ::lstat((path + "-wal").c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_size == 0)
            ::unlink((path + "-wal").c_str());
        return refuse(e);
    }
    result.prefs = std::move(prefs);
    return result;
}

std::string SqlitePrefs::CheckFile(const std::string& path) {
    return CheckExisting(path);
}

SqlitePrefs::SqlitePrefs(std::string path, sqlite::Db db)
    : path_(std::move(path)), db_(std::move(db)) {}

SqlitePrefs::~SqlitePrefs() {
    // The engine's log may be gone by now: last words go to stderr.
    sink_ = nullptr;
    if (!Flush() && !closeReported_)
        std::fprintf(stderr, "store: %zu key(s) could not be written to %s\n", unsavedCount(),
                     OneLine(path_).c_str());
    // The statements, then the connection (whose close checkpoints the log into the file and
    // removes it); sqlite3_close_v2 would wait for them either way.
}

std::string SqlitePrefs::Prepare() {
    sqlite3* db = db_.get();
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // One game per save file: the lock is held from the first read until the store closes.
    // It also keeps the WAL index in our memory (no -shm file) and spares a file lock per set.
    // Small pages: a set appends one page to the log, and a save copies and syncs little.
    const char* setup =
        "PRAGMA locking_mode=EXCLUSIVE; PRAGMA page_size=1024; PRAGMA synchronous=NORMAL;";
    if (sqlite3_exec(db, setup, nullptr, nullptr, nullptr) != SQLITE_OK)
        return "cannot be opened: " + OneLine(sqlite3_errmsg(db));
    std::string mode;
    const int rc = QueryText(db, "PRAGMA journal_mode=WAL", mode);
    if ((rc & 0xff) == SQLITE_BUSY) return "is in use by another game";
    if (rc != SQLITE_OK) return "cannot be opened: " + OneLine(sqlite3_errmsg(db));
    if (mode != "wal") return "cannot use a write-ahead log (journal mode " + mode + ")";
    if (sqlite3_db_readonly(db, "main") == 1) return "cannot be written";
    sqlite3_wal_hook(db, &SqlitePrefs::OnCommit, this);
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
        return "cannot be set up: " + OneLine(sqlite3_errmsg(db));
    auto prepare = [db](const char* sql, sqlite::Stmt& out) {
        out = sqlite::Prepare(db, sql, SQLITE_PREPARE_PERSISTENT);
        return out != nullptr;
    };
    if (!prepare("INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                 upsert_) ||
        !prepare("DELETE FROM prefs WHERE key = ?1", delete_) ||
        !prepare("DELETE FROM prefs", deleteAll_) || !prepare("BEGIN IMMEDIATE", begin_) ||
        !prepare("COMMIT", commit_) || !prepare("ROLLBACK", rollback_))
        return "cannot be used: " + OneLine(sqlite3_errmsg(db));
    return {};
}

std::string SqlitePrefs::Load() {
    const sqlite::Stmt stmt = sqlite::Prepare(db_.get(), "SELECT key, value FROM prefs");
    if (!stmt) return "cannot be read: " + OneLine(sqlite3_errmsg(db_.get()));
    sqlite3_stmt* raw = stmt.get();
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const auto* k = static_cast<const char*>(sqlite3_column_blob(raw, 0));
        std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(raw, 0)));
        Value value = Other{};
        switch (sqlite3_column_type(raw, 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(raw, 1);
                if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                    value = static_cast<int>(v);
                break;
            }
            case SQLITE_TEXT: {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(raw, 1));
                value =
                    std::string(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(raw, 1)));
                break;
            }
            default:
                break;
        }
        cache_.insert_or_assign(std::move(key), std::move(value));
    }
    if (rc != SQLITE_DONE) return "cannot be read: " + OneLine(sqlite3_errmsg(db_.get()));
    return {};
}

int SqlitePrefs::GetInt(std::string_view key, int defaultValue) {
    auto it = cache_.find(key);
    if (it == cache_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

std::string SqlitePrefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto it = cache_.find(key);
    if (it == cache_.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

bool SqlitePrefs::HasKey(std::string_view key) {
    return cache_.find(key) != cache_.end();
}

void SqlitePrefs::SetInt(std::string_view key, int value) {
    Put(key, value);
}

void SqlitePrefs::SetString(std::string_view key, std::string_view value) {
    if (value.size() > kMaxValueBytes) {
        lastError_ = "value of " + std::to_string(value.size()) + " bytes is over the bound";
        Report("writing key \"" + Shown(std::string(key)) + "\"");
        return;
    }
    Put(key, std::string(value));
}

void SqlitePrefs::Put(std::string_view key, Value value) {
    if (key.size() > kMaxKeyBytes) {
        lastError_ = "key of " + std::to_string(key.size()) + " bytes is over the bound";
        Report("writing a key");
        return;
    }
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        it = cache_.emplace(std::string(key), std::move(value)).first;
    } else {
        // The same value again (the game rewrites some keys every frame): the file has it, or
        // will with the rest of the keys still to write.
        if (it->second == value) return;
        it->second = std::move(value);
    }
    Persist(it->first);
}

void SqlitePrefs::DeleteKey(std::string_view key) {
    auto it = cache_.find(key);
    if (it == cache_.end()) return;
    const std::string k = it->first;
    cache_.erase(it);
    Persist(k);
}

void SqlitePrefs::DeleteAll() {
    cache_.clear();
    pending_.clear();
    pendingDeleteAll_ = true;
    if (!Flush()) Fail("deleting every key");
}

void SqlitePrefs::DeleteAllExcept(std::string_view keep) {
    // A value of a foreign type goes too: the file would lose it with the rest.
    std::erase_if(cache_, [keep](const auto& kv) {
        return kv.first != keep || std::holds_alternative<Other>(kv.second);
    });
    pending_.clear();
    pendingDeleteAll_ = true;  // written with the kept key as one transaction
    if (!Flush()) Fail("deleting every key but \"" + Shown(std::string(keep)) + "\"");
}

// Every write goes through here. Real time: the key is written now, as its own transaction
// (after any earlier keys still to write, in the same one). Stepped: it waits with the others
// of its slice of wall time, which are then written as one transaction.
void SqlitePrefs::Persist(const std::string& key) {
    if (batchWindow_ > 0) {
        if (pending_.empty() && !pendingDeleteAll_) batchStart_ = std::chrono::steady_clock::now();
        pending_.insert(key);
        CommitIfDue();
        return;
    }
    if (pending_.empty() && !pendingDeleteAll_) {
        if (WriteKey(key)) return;
        pending_.insert(key);
        Fail("writing key \"" + Shown(key) + "\"");
        return;
    }
    pending_.insert(key);
    if (!Flush()) Fail("writing key \"" + Shown(key) + "\"");
}

void SqlitePrefs::CommitIfDue() {
    if (pending_.empty() && !pendingDeleteAll_) return;
    const auto now = std::chrono::steady_clock::now();
    if (std::chrono::duration<double>(now - batchStart_).count() < batchWindow_) return;
    if (Flush()) return;
    // Tried again one slice later, not at every write of a failing disk.
    batchStart_ = now;
    Fail("writing " + std::to_string(unsavedCount()) + " key(s)");
}

// Writes the key's current state (its value, or its absence).
bool SqlitePrefs::WriteKey(const std::string& key) {
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        sqlite3_bind_text(delete_.get(), 1, key.data(), static_cast<int>(key.size()),
                          SQLITE_STATIC);
        return Step(delete_.get());
    }
    sqlite3_stmt* s = upsert_.get();
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&it->second)) {
        sqlite3_bind_int(s, 2, *i);
    } else if (const std::string* t = std::get_if<std::string>(&it->second)) {
        sqlite3_bind_text(s, 2, t->data(), static_cast<int>(t->size()), SQLITE_STATIC);
    } else {
        sqlite3_clear_bindings(s);
        return true;  // a foreign value we never change: the file still holds it
    }
    return Step(s);
}

// Everything not yet in the file, as one transaction: all of it lands or none (a failure rolls
// back and keeps it all to write). A delete of every key is written with the keys kept, so a
// crash never leaves the store emptied without them.
bool SqlitePrefs::Flush() {
    if (pending_.empty() && !pendingDeleteAll_) return true;
    if (!db_) {
        lastError_ = "the store is closed";
        return false;
    }
    bool ok;
    if (!pendingDeleteAll_ && pending_.size() == 1) {
        ok = WriteKey(*pending_.begin());
    } else {
        // A statement that fails may end the transaction itself: stop at the first failure, so
        // nothing after it runs outside the transaction.
        ok = Step(begin_.get());
        if (ok && pendingDeleteAll_) {
            ok = Step(deleteAll_.get());
            for (auto it = cache_.begin(); ok && it != cache_.end(); ++it) ok = WriteKey(it->first);
        } else {
            for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) ok = WriteKey(*it);
        }
        ok = ok && Step(commit_.get());
        if (!ok && !sqlite3_get_autocommit(db_.get())) Step(rollback_.get());
    }
    if (!ok) return false;
    pending_.clear();
    pendingDeleteAll_ = false;
    failing_ = false;
    return true;
}

std::map<std::string, SqlitePrefs::Entry, std::less<>> SqlitePrefs::Entries() const {
    std::map<std::string, Entry, std::less<>> out;
    for (const auto& [k, v] : cache_) {
        if (const int* i = std::get_if<int>(&v)) out.emplace(k, *i);
        if (const std::string* t = std::get_if<std::string>(&v)) out.emplace(k, *t);
    }
    return out;
}

bool SqlitePrefs::ReplaceAll(const std::map<std::string, Entry, std::less<>>& entries,
                             std::string& error) {
    if (!Flush()) {
        error = lastError_;
        return false;
    }
    // The store's own deferred delete-all does exactly this once the cache holds the entries;
    // the old cache comes back if it fails.
    auto old = std::move(cache_);
    cache_.clear();
    for (const auto& [k, v] : entries) {
        if (const int* i = std::get_if<int>(&v))
            cache_.emplace(k, *i);
        else
            cache_.emplace(k, std::get<std::string>(v));
    }
    pendingDeleteAll_ = true;
    if (!Flush()) {
        cache_ = std::move(old);
        pendingDeleteAll_ = false;
        error = lastError_;
        return false;
    }
    SaveNow();
    return true;
}

int SqlitePrefs::OnCommit(void* self, sqlite3* db, const char* name, int frames) {
    if (frames < kBackstopFrames) return SQLITE_OK;
    auto* prefs = static_cast<SqlitePrefs*>(self);
    ++prefs->backstopCheckpoints_;
    sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;  // the commit itself has succeeded either way
}

bool SqlitePrefs::Step(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) lastError_ = OneLine(sqlite3_errmsg(db_.get()));
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
}

// A failure always reported (a bound broken, a save that failed), unlike the run of failed
// writes of a full disk, reported once.
void SqlitePrefs::Report(std::string_view what) {
    failing_ = false;
    Fail(what);
}

void SqlitePrefs::Fail(std::string_view what) {
    if (failing_) return;
    failing_ = true;
    ++failureRuns_;
    const std::string line =
        OneLine("store: " + std::string(what) + " to " + path_ + " failed: " + lastError_ +
                "; kept in memory, retried at the next save");
    if (sink_)
        sink_(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

// Durable against power loss. In WAL mode with synchronous=NORMAL a commit only appends to the
// log; a checkpoint first syncs the log, copies every committed page into prefs.db and syncs
// prefs.db. A FULL checkpoint (no reader can hold it back: we hold the only connection) leaves
// nothing in the log that is not also synced in the file, which is what synchronous=FULL would
// have given each commit, paid once here instead of at every set.
void SqlitePrefs::Save() {
    const auto now = std::chrono::steady_clock::now();
    if (saveSpacing_ > 0 && durableSaves_ > 0 &&
        std::chrono::duration<double>(now - lastDurable_).count() < saveSpacing_) {
        CommitIfDue();
        return;  // the close, or the next Save() after the spacing, makes it durable
    }
    SaveNow();
}

bool SqlitePrefs::SaveNow() {
    if (!db_) return Flush();
    if (!Flush()) Fail("writing " + std::to_string(unsavedCount()) + " key(s)");
    lastDurable_ = std::chrono::steady_clock::now();
    ++durableSaves_;
    int logFrames = 0;
    int copied = 0;
    const int rc =
        sqlite3_wal_checkpoint_v2(db_.get(), "main", SQLITE_CHECKPOINT_FULL, &logFrames, &copied);
    if (rc != SQLITE_OK || copied != logFrames) {
        lastError_ = rc != SQLITE_OK ? OneLine(sqlite3_errmsg(db_.get())) : "checkpoint incomplete";
        Report("saving");
        return false;
    }
    return unsavedCount() == 0;
}

std::size_t SqlitePrefs::Close() {
    SaveNow();
    closeReported_ = true;
    return unsavedCount();
}

std::size_t SqlitePrefs::CloseConnection() {
    const std::size_t unsaved = db_ ? Close() : unsavedCount();
    for (sqlite::Stmt* s : {&upsert_, &delete_, &deleteAll_, &begin_, &commit_, &rollback_})
        s->reset();
    db_.reset();
    return unsaved;
}

}  // namespace engine
