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
#include "app/SaveExport.h"
#ifdef IDLERPG_HAVE_sqlite
#include "engine/sqlite/SqliteBackups.h"
#include "engine/sqlite/SqlitePrefs.h"
#endif

namespace {

namespace fs = std::filesystem;

// A path as the player would type it back into a shell.
std::string Quoted(const std::string& s) {
    if (s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-") ==
        std::string::npos)
        return s;
    std::string q = "'";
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

bool SyncFd(int fd) {
    return ::fsync(fd) == 0;
}

void SyncDir(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes bytes to path through a temporary beside it: synced, then renamed, so the path holds
// either its old content or all of the new.
bool WriteWhole(const std::string& path, const std::string& bytes, std::string& why) {
    const fs::path target(path);
    const std::string temp =
        (target.parent_path() / ("." + target.filename().string() + ".tmp")).string();
    const int fd =
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    if (!ok) why = std::strerror(errno);
    if (ok && !SyncFd(fd)) {
        ok = false;
        why = std::strerror(errno);
    }
    ::close(fd);
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        why = std::strerror(errno);
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncDir(target.parent_path().empty() ? "." : target.parent_path().string());
    return true;
}

int Refuse(std::FILE* err, const std::string& line) {
    std::fprintf(err, "idlerpg: %s\n", line.c_str());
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

std::string RestoreCommand(const std::string& dataDir, const std::string& file) {
    return "idlerpg --data-dir " + Quoted(dataDir) + " --restore-backup" +
           (file.empty() ? "" : " " + Quoted(file));
}

int Restore(const Options& o, std::FILE* out, std::FILE* err) {
    const fs::path dir(o.dataDir);
    std::string backup = *o.restoreBackup;
    if (backup.empty()) {
        backup = SqliteBackups::NewestGood(o.dataDir);
        if (backup.empty())
            return Refuse(err, "no backup in " + (dir / SqliteBackups::kDirName).string() +
                                   " passes its check; nothing changed");
    } else if (backup.find('/') == std::string::npos &&
               fs::exists(dir / SqliteBackups::kDirName / backup)) {
        backup = (dir / SqliteBackups::kDirName / backup).string();
    }
    if (std::string why = SqlitePrefs::CheckFile(backup); !why.empty())
        return Refuse(err, "backup " + backup + " " + why + "; nothing changed");
    std::string bytes, why;
    if (!ReadBoundedFile(backup, 64u << 20, bytes, why))
        return Refuse(err, "backup " + backup + " cannot be read: " + why + "; nothing changed");
    const std::string save = (dir / SqlitePrefs::kFileName).string();
    const std::string aside = save + ".refused-" + UtcStamp();
    // The refused file is kept (with its journals), never deleted.
    std::error_code ec;
    std::string moved;
    for (const char* suffix : {"", "-wal", "-journal"}) {
        const std::string from = save + suffix;
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        if (fs::exists(fs::symlink_status(aside + suffix, ec)))
            return Refuse(err, aside + suffix + " is already there; nothing changed");
    }
    for (const char* suffix : {"", "-wal", "-journal"}) {
        const std::string from = save + suffix;
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        if (std::rename(from.c_str(), (aside + suffix).c_str()) != 0)
            return Refuse(err, "cannot move " + from + " aside: " + std::strerror(errno));
        if (*suffix == '\0') moved = aside;
    }
    if (!WriteWhole(save, bytes, why))
        return Refuse(err, "cannot write " + save + ": " + why +
                               (moved.empty() ? "" : "; the old save is " + moved));
    std::fprintf(out, "restored %s from %s%s\n", save.c_str(), backup.c_str(),
                 moved.empty() ? "" : (", the old save is now " + moved).c_str());
    return 0;
}

std::unique_ptr<SqlitePrefs> OpenStore(const Options& o, std::FILE* err, int& code) {
    auto opened = SqlitePrefs::Open(o.dataDir);
    if (!opened.prefs) {
        code = Refuse(err, opened.error + (opened.damaged ? RestoreHint(o.dataDir) : ""));
        return nullptr;
    }
    return std::move(opened.prefs);
}

int Export(const Options& o, std::FILE* out, std::FILE* err) {
    int code = 0;
    auto store = OpenStore(o, err, code);
    if (!store) return code;
    saveexport::Record record;
    for (auto& [k, v] : store->Entries()) record.emplace(k, std::move(v));
    std::string why;
    if (!WriteWhole(o.exportPath, saveexport::Write(record), why))
        return Refuse(err, "cannot write " + o.exportPath + ": " + why);
    std::fprintf(out, "exported %s to %s: %s\n", store->path().c_str(), o.exportPath.c_str(),
                 Preview(record).c_str());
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
    std::fprintf(out, "import %s holds: %s\n", o.importPath.c_str(), Preview(record).c_str());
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
        SqliteBackups backups(*store, o.dataDir);
        backup = backups.Complete(why);
    }
    if (backup.empty()) return Refuse(err, "cannot back up the current save: " + why);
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

std::string RestoreHint(const std::string& dataDir) {
#ifdef IDLERPG_HAVE_sqlite
    const std::string good = SqliteBackups::NewestGood(dataDir);
    if (good.empty())
        return "; no good backup in " + (fs::path(dataDir) / SqliteBackups::kDirName).string();
    return "; the newest good backup is " + good +
           ", restore it with: " + RestoreCommand(dataDir, "");
#else
    return {};
#endif
}

std::optional<int> RunSaveCommand(const Options& o, std::FILE* out, std::FILE* err) {
    if (!o.restoreBackup && o.exportPath.empty() && o.importPath.empty()) return std::nullopt;
#ifdef IDLERPG_HAVE_sqlite
    if (o.restoreBackup) return Restore(o, out, err);
    if (!o.exportPath.empty()) return Export(o, out, err);
    return Import(o, out, err);
#else
    return Refuse(err, "this build keeps no save file");
#endif
}
