#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "engine/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The preference store of the real game: one SQLite file, <dataDir>/prefs.db, table
// prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL). Integers are stored as INTEGER, strings
// as TEXT. Every set is its own committed transaction in a WAL journal (synchronous=NORMAL), so a
// crash of the game loses nothing that was set; Save() makes it all durable against power loss.
// Reads come from an in-memory copy loaded at open, kept current by every write.
class SqlitePrefs final : public Prefs {
  public:
    using ErrorSink = std::function<void(std::string_view)>;
    struct Opened {
        std::unique_ptr<SqlitePrefs> prefs;  // null when refused
        std::string error;                   // one line naming the file
        bool damaged = false;  // refused for what the file holds (a backup may bring it back)
    };
    static constexpr const char* kFileName = "prefs.db";
    // Bounds on what a save holds; a file beyond them is refused, a write beyond them fails.
    static constexpr std::size_t kMaxKeyBytes = 1024;
    static constexpr std::size_t kMaxValueBytes = 1 << 20;

    // Opens <dataDir>/prefs.db, creating the directory (mode 0700) and the file when missing.
    // A file that cannot be opened or written, is not a database, or fails its integrity check
    // is refused and left exactly as it was, together with its journal files.
    static Opened Open(const std::string& dataDir);

    // The checks Open makes on an existing file, on their own (for backups): empty when the
    // file would be accepted, else why not. The file and its journals are not touched.
    static std::string CheckFile(const std::string& path);

    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) override;
    void SetInt(std::string_view key, int value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    void DeleteAllExcept(std::string_view keep) override;
    void Save() override;

    // Every key whose value the game can read, with that value (foreign values left out).
    using Entry = std::variant<int, std::string>;
    using Entries_t = std::map<std::string, Entry, std::less<>>;
    Entries_t Entries() const;
    // Replaces every key by these in one transaction, then saves; false (nothing changed) with
    // the reason when it cannot.
    bool ReplaceAll(const std::map<std::string, Entry, std::less<>>& entries, std::string& error);

    // Saves closer together than wallSeconds of real time are joined (0, the default: every
    // Save() is durable at once). The first runs; one within the spacing is kept due and runs at
    // the first Save() after it, or at the close. A stepped run calls the engine's periodic save
    // every minute of game time, hundreds of times a second of real time: each is three syncs.
    // Sets are unaffected: each is still its own committed transaction.
    void SetSaveSpacing(double wallSeconds) { saveSpacing_ = wallSeconds; }
    // Full checkpoints Save() has run.
    int durableSaves() const { return durableSaves_; }

    // Where write failures are reported (stderr until set). A failed write keeps the value in
    // memory and is retried by the next write of that key or the next Save().
    void SetErrorSink(ErrorSink sink) { sink_ = std::move(sink); }
    const std::string& path() const { return path_; }
    // Keys whose last write has not reached the file yet.
    std::size_t unsavedCount() const { return pending_.size() + (pendingDeleteAll_ ? 1 : 0); }
    // Checkpoints a set had to run because the log grew long without a Save().
    int backstopCheckpoints() const { return backstopCheckpoints_; }

  private:
    friend class SqliteBackups;
    // A stored value that is neither a 32-bit integer nor text (written by something else):
    // the key exists, both getters give the default.
    struct Other {
        friend bool operator==(Other, Other) = default;
    };
    using Value = std::variant<int, std::string, Other>;
    struct StmtDeleter {
        void operator()(sqlite3_stmt* s) const;
    };
    using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

    SqlitePrefs(std::string path, sqlite3* db);
    std::string Prepare();
    std::string Load();
    void Put(std::string_view key, Value value);
    void Persist(const std::string& key);
    bool WriteKey(const std::string& key);
    bool RetryPending();
    bool RewriteFromCache();
    bool Step(sqlite3_stmt* stmt);
    void Fail(std::string_view what);
    static int OnCommit(void* self, sqlite3* db, const char* name, int frames);

    std::string path_;
    sqlite3* db_;
    Stmt upsert_, delete_, deleteAll_;
    std::map<std::string, Value, std::less<>> cache_;
    std::set<std::string, std::less<>> pending_;
    bool pendingDeleteAll_ = false;
    bool failing_ = false;  // reported once per run of failures, not once per write
    std::string lastError_;
    int backstopCheckpoints_ = 0;
    int durableSaves_ = 0;
    double saveSpacing_ = 0;
    std::chrono::steady_clock::time_point lastDurable_{};
    ErrorSink sink_;
};

}  // namespace engine
