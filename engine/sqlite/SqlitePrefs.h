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
#include "engine/sqlite/Handles.h"

namespace engine {

// The preference store of the real game: one SQLite file, <dataDir>/prefs.db, table
// prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL). Integers are stored as INTEGER, strings
// as TEXT. Every set is its own committed transaction in a WAL journal (synchronous=NORMAL), so a
// crash of the game loses nothing that was set; Save() makes it all durable against power loss.
// A stepped run may join the sets of a slice of wall time into one transaction instead
// (SetBatchWindow). Reads come from an in-memory copy loaded at open, kept current by every
// write. A write that fails stays in memory and goes with the next one, all as one transaction.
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
    // Sets within wallSeconds of real time of the first one not yet written are joined into one
    // transaction, written once that much wall time has passed (at a set, CommitIfDue, Save or
    // the close). 0, the default: every set is its own transaction at once. For stepped runs,
    // where a second of wall time holds hours of play: a kill loses at most the last slice, and
    // the file always holds the store as it was at the end of some slice.
    void SetBatchWindow(double wallSeconds) { batchWindow_ = wallSeconds; }
    // Writes the slice waiting when its wall time has passed (a stepped run's frames call it).
    void CommitIfDue();
    // Writes every key not yet in the file, as one transaction; false when it cannot (the keys
    // stay in memory, to be written by the next try).
    bool Flush();
    // Flush and make durable at once, whatever the spacing; false when something stays unsaved.
    bool SaveNow();
    // The final save before the store closes: the number of keys that could not be written.
    // The caller reports them; the destructor then says nothing more.
    std::size_t Close();
    // Close, then the connection itself (the log checkpointed into the file and removed, the
    // lock given up), for a process about to end without its destructors. Later sets stay in
    // memory, unsaved.
    std::size_t CloseConnection();

    // Where write failures are reported (stderr until set). A failed write keeps the value in
    // memory and is retried, with every other key not yet written, by the next write or Save().
    void SetErrorSink(ErrorSink sink) { sink_ = std::move(sink); }
    const std::string& path() const { return path_; }
    // Keys whose last write has not reached the file yet (failed, or waiting for their slice).
    std::size_t unsavedCount() const { return pending_.size() + (pendingDeleteAll_ ? 1 : 0); }
    // The last write failed and nothing has been written since (a full or read-only disk).
    bool writeFailing() const { return failing_; }
    // Runs of failed writes so far, each reported once.
    int failureRuns() const { return failureRuns_; }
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

    SqlitePrefs(std::string path, sqlite::Db db);
    std::string Prepare();
    std::string Load();
    void Put(std::string_view key, Value value);
    void Persist(const std::string& key);
    bool WriteKey(const std::string& key);
    bool Step(sqlite3_stmt* stmt);
    void Fail(std::string_view what);
    void Report(std::string_view what);
    static int OnCommit(void* self, sqlite3* db, const char* name, int frames);

    std::string path_;
    sqlite::Db db_;
    sqlite::Stmt upsert_, delete_, deleteAll_, begin_, commit_, rollback_;
    std::map<std::string, Value, std::less<>> cache_;
    std::set<std::string, std::less<>> pending_;  // keys whose current state is not in the file
    bool pendingDeleteAll_ = false;               // the file still holds keys the cache has not
    bool failing_ = false;  // reported once per run of failures, not once per write
    int failureRuns_ = 0;
    bool closeReported_ = false;
    std::string lastError_;
    int backstopCheckpoints_ = 0;
    int durableSaves_ = 0;
    double saveSpacing_ = 0;
    std::chrono::steady_clock::time_point lastDurable_{};
    double batchWindow_ = 0;
    std::chrono::steady_clock::time_point batchStart_{};
    ErrorSink sink_;
};

}  // namespace engine
