/*
 * Carries out the one-shot commands that restore, export or import the SQLite save, and words the
 * hint for a damaged one. RunSaveCommand picks a single command; each checks its input first,
 * turns a failure into one line and exit code 2 through Refuse, and changes the save as late as it
 * can. Restore works on the files themselves under a SaveFileLock, while Export and Import go
 * through an opened SqlitePrefs and a saveexport::Record. Import makes a backup before it replaces
 * anything. Without SQLite the commands are still recognised, but refused.
 */
#include "app/SaveCommands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "app/BoundedFile.h"
#include "app/OutputFile.h"
#include "app/SaveExport.h"
#ifdef IDLERPG_HAVE_sqlite
#include "engine/FileSync.h"
#include "engine/sqlite/SaveFileLock.h"
#include "engine/sqlite/SqliteBackups.h"
#include "engine/sqlite/SqlitePrefs.h"
#endif

using engine::SyncDir;

namespace {

namespace fs = std::filesystem;

// A path as the player would type it back into a shell.
std::string Quoted(const std::string& s) {
    // Text made up of these characters alone means the same to a shell with or without quotes.
    if (s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-") ==
        std::string::npos)
        return s;
    std::string q = "'";
    // A single quote cannot be escaped inside single quotes, so it closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Uses lstat, so a symbolic link counts as existing even when its target is gone: the name is
// taken either way.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Writes bytes to a new file, synced; false with why.
bool WriteSynced(const std::string& path, const std::string& bytes, std::string& why) {
    // O_EXCL makes the open fail when anything already has this name, so an existing file is never
    // overwritten; callers must clear or choose the name first. Mode 0600 keeps the save's
    // contents to its owner.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal that interrupts the write before any byte went out is no failure; done has not
        // moved, so the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    if (!ok) why = errno ? std::strerror(errno) : "could not be written completely";
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        why = std::strerror(errno);
    }
    // Closing can report a late write error, so it counts as a failure too, but it must not
    // overwrite the reason of an earlier one.
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = std::strerror(errno);
    }
    // A file that is not known to be whole and synced is removed, so a failed call does not leave
    // a partial copy to be mistaken for a good one.
    if (!ok) ::unlink(path.c_str());
    return ok;
}

// Returns the exit code as well, so a command can print its reason and stop in one return
// statement.
int Refuse(std::FILE* err, const std::string& line) {
    std::fprintf(err, "idlerpg: %s\n", OneLine(line).c_str());
    return 2;
}

std::string LastLogin(int seconds) {
    if (seconds <= 0) return "never";
    const std::time_t t = seconds;
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return buf;
}

// A key that is missing and a key that holds text both give the fallback, so a preview can be made
// from an incomplete record.
int IntOf(const saveexport::Record& r, const char* key, int fallback) {
    auto it = r.find(key);
    if (it == r.end()) return fallback;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

std::string Preview(const saveexport::Record& r) {
    return "player " + std::to_string(IntOf(r, "userId", 0)) + ", level " +
           std::to_string(IntOf(r, "lev", 1)) + ", chapter " +
           std::to_string(IntOf(r, "layer", 1)) + ", coins " + std::to_string(IntOf(r, "coin", 0)) +
           ", diamonds " + std::to_string(IntOf(r, "money", 0)) + ", last login " +
           LastLogin(IntOf(r, "LastLoginTime", 0));
}

#ifdef IDLERPG_HAVE_sqlite

using engine::SqliteBackups;
using engine::SqlitePrefs;

// With an empty file the command carries no name, which ResolveBackup takes as the newest good
// backup.
std::string RestoreCommand(const std::string& dataDir, const std::string& file) {
    return "idlerpg --data-dir " + Quoted(dataDir) + " --restore-backup" +
           (file.empty() ? "" : " " + Quoted(file));
}

// The backup the command names: a bare name is looked for in the backups folder first.
std::string ResolveBackup(const Options& o, std::string& why) {
    const fs::path dir(o.dataDir);
    std::string backup = *o.restoreBackup;
    if (backup.empty()) {
        backup = SqliteBackups::NewestGood(o.dataDir);
        if (backup.empty())
            why = "no backup in " + (dir / SqliteBackups::kDirName).string() +
                  " holds a player and passes its check; nothing changed";
        return backup;
    }
    const std::string inFolder = (dir / SqliteBackups::kDirName / backup).string();
    // Only a name without a slash is tried in the backups folder. One that is not found there is
    // used as given, relative to the current directory.
    if (backup.find('/') == std::string::npos && Exists(inFolder)) return inFolder;
    return backup;
}

// A name beside the save that nothing holds yet, for the refused file and its journals.
std::string AsideName(const std::string& save) {
    const std::string base = save + ".refused-" + UtcStamp();
    // The stamp counts whole seconds, so a second restore within one second needs a suffix: the
    // base name, then base-1, base-2 and so on. The journal names are tested too because the
    // journals move to the same base.
    for (int n = 0;; ++n) {
        const std::string name = n == 0 ? base : base + "-" + std::to_string(n);
        if (!Exists(name) && !Exists(name + "-wal") && !Exists(name + "-journal")) return name;
    }
}

// The refused file kept under another name while prefs.db still holds it: a second link, or
// where links are not to be had, a synced copy.
bool KeepAside(const std::string& save, const std::string& aside, std::string& why) {
    // A hard link gives the same file a second name without copying, so the later rename over the
    // save takes away only the first name and the old contents live on under aside.
    if (::link(save.c_str(), aside.c_str()) == 0) return true;
    std::string bytes;
    if (!ReadBoundedFile(save, 64u << 20, bytes, why)) return false;
    return WriteSynced(aside, bytes, why);
}

// Puts a backup in place of the save. The copy is written and synced under a temporary name
// first; the refused file's journals go aside (so SQLite never replays them onto the copy); the
// refused file gets its second name; then one rename replaces the save. A kill at any moment
// leaves a save in place: the refused file or the backup, and the refused file kept.
int Restore(const Options& o, std::FILE* out, std::FILE* err) {
    const std::string save = (fs::path(o.dataDir) / SqlitePrefs::kFileName).string();
    std::string why;
    const std::string backup = ResolveBackup(o, why);
    if (backup.empty()) return Refuse(err, why);
    // CheckFile returns what is wrong, and an empty string means the file passed.
    if (std::string bad = SqlitePrefs::CheckFile(backup); !bad.empty())
        return Refuse(err, "backup " + backup + " " + bad + "; nothing changed");
    const bool hasSave = Exists(save);
    // Held for the whole command: no game starts on the save while it is replaced.
    const engine::SaveFileLock lock(save);
    // The lock matters only when there was a save to lock; with none, the restore simply creates
    // it.
    if (hasSave && !lock.held())
        return Refuse(err, lock.busy() ? "save file " + save +
                                             " is in use by a running game; close it first; "
                                             "nothing changed"
                                       : "save file " + save + " cannot be opened: " +
                                             std::strerror(errno) + "; nothing changed");
    // A save that fails its check may be replaced at once; one that passes is still usable, so
    // replacing it takes --force.
    if (hasSave && !o.force && SqlitePrefs::CheckFile(save).empty())
        return Refuse(err, "save file " + save +
                               " passes its check; to replace it anyway add --force; nothing "
                               "changed");
    std::string bytes;
    if (!ReadBoundedFile(backup, 64u << 20, bytes, why))
        return Refuse(err, "backup " + backup + " cannot be read: " + why + "; nothing changed");
    // The temporary file sits in the data folder because a rename replaces its target in one step
    // only within one file system. Any leftover of the same name is unlinked first, since
    // WriteSynced insists on creating the file.
    const std::string temp =
        (fs::path(o.dataDir) / (".prefs.db.restore-" + std::to_string(::getpid()))).string();
    ::unlink(temp.c_str());
    if (!WriteSynced(temp, bytes, why))
        return Refuse(err, "cannot write " + temp + ": " + why + "; nothing changed");
    const std::string aside = AsideName(save);
    // The journals have to leave before the backup takes the save's name, because SQLite finds
    // them by that name. With a save called prefs.db, prefs.db-wal would be applied to whatever
    // prefs.db then is.
    for (const char* suffix : {"-wal", "-journal"}) {
        const std::string from = save + suffix;
        if (!Exists(from)) continue;
        if (std::rename(from.c_str(), (aside + suffix).c_str()) != 0) {
            why = std::strerror(errno);
            ::unlink(temp.c_str());
            return Refuse(err, "cannot move " + from + " aside: " + why);
        }
    }
    // Puts the journal moves on disk before the save is replaced, so a power loss cannot bring
    // back an old journal beside the restored file.
    SyncDir(o.dataDir);
    if (hasSave && !KeepAside(save, aside, why)) {
        ::unlink(temp.c_str());
        return Refuse(err, "cannot keep " + save + " as " + aside + ": " + why);
    }
    // Up to here the old save still stands under its own name; this rename swaps in the finished
    // copy in one step.
    if (std::rename(temp.c_str(), save.c_str()) != 0) {
        why = std::strerror(errno);
        ::unlink(temp.c_str());
        return Refuse(err, "cannot put the backup in place of " + save + ": " + why);
    }
    SyncDir(o.dataDir);
    std::fprintf(out, "%s\n",
                 OneLine("restored " + save + " from " + backup +
                         (hasSave ? ", the old save is now " + aside : ""))
                     .c_str());
    return 0;
}

// Returns null with code set to the exit code when the store cannot be opened; code is left alone
// on success. Only a damaged save gets the restore hint, as a backup would not help with other
// errors.
std::unique_ptr<SqlitePrefs> OpenStore(const Options& o, std::FILE* err, int& code) {
    auto opened = SqlitePrefs::Open(o.dataDir);
    if (!opened.prefs) {
        code = Refuse(err, opened.error + (opened.damaged ? RestoreHint(o.dataDir) : ""));
        return nullptr;
    }
    return std::move(opened.prefs);
}

int Export(const Options& o, std::FILE* out, std::FILE* err) {
    const std::string save = (fs::path(o.dataDir) / SqlitePrefs::kFileName).string();
    if (!Exists(save)) return Refuse(err, "no save file " + save + " to export");
    std::string why;
    // The output path is checked before the store is opened, so a bad path is refused without
    // touching the save.
    if (why = CheckOutputPath(o.exportPath, o.dataDir); !why.empty())
        return Refuse(err, "export " + why + "; nothing written");
    int code = 0;
    auto store = OpenStore(o, err, code);
    if (!store) return code;
    saveexport::Record record;
    for (auto& [k, v] : store->Entries()) record.emplace(k, std::move(v));
    if (!WriteOutputBytes(o.exportPath, o.dataDir, saveexport::Write(record), why))
        return Refuse(err, "export " + why);
    std::fprintf(
        out, "%s\n",
        OneLine("exported " + store->path() + " to " + o.exportPath + ": " + Preview(record))
            .c_str());
    return 0;
}

int Import(const Options& o, std::FILE* out, std::FILE* err) {
    std::string text, why;
    if (!ReadBoundedFile(o.importPath, saveexport::kMaxFileBytes, text, why))
        return Refuse(err,
                      "import " + o.importPath + " cannot be read: " + why + "; nothing changed");
    saveexport::Record record;
    if (std::string bad = saveexport::Read(text, record); !bad.empty())
        return Refuse(err, "import " + o.importPath + " " + bad + "; nothing changed");
    std::fprintf(out, "%s\n",
                 OneLine("import " + o.importPath + " holds: " + Preview(record)).c_str());
    // Without --yes this is a dry run: the file has been fully checked and previewed, the store is
    // never opened, and the exit code is 0.
    if (!o.yes) {
        std::fprintf(out, "nothing changed; run again with --yes to replace the save in %s\n",
                     o.dataDir.c_str());
        return 0;
    }
    int code = 0;
    auto store = OpenStore(o, err, code);
    if (!store) return code;
    std::string backup;
    {
        // Its complaints are the one line below, not lines of their own.
        std::string said;
        // Keeps only the first line reported. The callback holds a reference to said, which is
        // therefore declared before backups and outlives it.
        SqliteBackups backups(*store, o.dataDir, [&said](std::string_view line) {
            if (said.empty()) said = line;
        });
        backup = backups.Complete(why);
        // Drops the line's first word, up to the first space. With no space, find gives npos, and
        // npos + 1 wraps to 0, so the whole line is kept.
        if (backup.empty() && !said.empty()) why = said.substr(said.find(' ') + 1);
    }
    // No backup, no import: the current entries are replaced only once a copy of them exists.
    if (backup.empty())
        return Refuse(err, "cannot back up the current save: " + why + "; nothing changed");
    SqlitePrefs::Entries_t entries;
    for (auto& [k, v] : record) entries.emplace(k, std::move(v));
    if (!store->ReplaceAll(entries, why))
        return Refuse(err, "cannot replace the save: " + why + "; nothing changed");
    std::fprintf(out, "imported into %s; the previous save is backed up as %s\n",
                 store->path().c_str(), backup.c_str());
    return 0;
}

#endif

}  // namespace

// Starts with a semicolon because it is appended to a refusal. The command it shows names no file,
// so it picks the newest good backup at the time it is run, not necessarily the one named here.
std::string RestoreHint(const std::string& dataDir) {
#ifdef IDLERPG_HAVE_sqlite
    const std::string good = SqliteBackups::NewestGood(dataDir);
    if (good.empty())
        return OneLine("; no good backup in " +
                       (fs::path(dataDir) / SqliteBackups::kDirName).string());
    return OneLine("; the newest good backup is " + good +
                   ", restore it with: " + RestoreCommand(dataDir, ""));
#else
    return {};
#endif
}

std::optional<int> RunSaveCommand(const Options& o, std::FILE* out, std::FILE* err) {
    // restoreBackup is tested for presence, not for text, because an empty name is a valid request
    // for the newest backup. If several commands are given, restore wins over export, and export
    // over import.
    if (!o.restoreBackup && o.exportPath.empty() && o.importPath.empty()) return std::nullopt;
#ifdef IDLERPG_HAVE_sqlite
    if (o.restoreBackup) return Restore(o, out, err);
    if (!o.exportPath.empty()) return Export(o, out, err);
    return Import(o, out, err);
#else
    return Refuse(err, "this build keeps no save file");
#endif
}
