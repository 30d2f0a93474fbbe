/*
 * Writes a file the player named by way of a temporary beside it, and refuses targets that must
 * not be replaced. CheckOutputPath judges the path; WriteOutputFile calls it, makes the temporary,
 * lets the caller's fill write it, syncs it, checks the path again and renames. WriteOutputBytes
 * does the same with a fill that writes a string. The order matters: the target is untouched until
 * the rename, and a step that reports failure before then has the temporary removed.
 */
#include "app/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/FileSync.h"

using engine::SyncDir;

namespace {

namespace fs = std::filesystem;

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a fifo";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// The folder's real path (links and ".." resolved), or empty when it has none.
std::string RealDir(const std::string& dir) {
    char buf[PATH_MAX];
    // On failure errno holds realpath's reason, which CheckOutputPath puts in its message.
    return ::realpath(dir.c_str(), buf) ? std::string(buf) : std::string();
}

std::string ParentOf(const std::string& path) {
    const std::string parent = fs::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
}

// The save, its journals and anything under its backups folder, by real folder and name:
// whatever the path looks like, the rename must never land on one of them.
std::string Guarded(const std::string& realParent, const std::string& name,
                    const std::string& dataDir) {
    const std::string data = RealDir(dataDir);
    if (data.empty()) return {};  // no data folder yet: no save to hit
    // The prefix also covers names such as prefs.db-wal.
    if (realParent == data && name.starts_with("prefs.db")) return "is the save file";
    const std::string backups = data + "/backups";
    // The added slash keeps a sibling such as backups-old from matching.
    if (realParent == backups || realParent.starts_with(backups + "/"))
        return "is in the save's backups folder";
    return {};
}

bool SyncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // The checks run on the open descriptor, so the file tested is the file synced.
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A new, empty, private file beside path (keeping its extension, which some writers go by).
std::string MakeTemp(const std::string& path, std::string& why) {
    const fs::path target(path);
    const std::string base =
        (fs::path(ParentOf(path)) / ("." + target.filename().string())).string();
    for (int n = 0; n < 100; ++n) {
        // For out/chart.png and process 42 the first try is out/.chart.png.42-0.tmp.png. Being in
        // the target's own folder, it can be renamed without crossing file systems.
        const std::string temp = base + "." + std::to_string(::getpid()) + "-" + std::to_string(n) +
                                 ".tmp" + target.extension().string();
        // O_EXCL makes open fail on a name that exists, a link included, so nothing already there
        // is written to.
        const int fd =
            ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return temp;
        }
        // A taken name is worth another number; on another error, such as a missing permission,
        // the loop stops and errno gives the reason.
        if (errno != EEXIST) break;
    }
    why = std::strerror(errno);
    return {};
}

}  // namespace

std::string OneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, '?');
    return text;
}

std::string CheckOutputPath(const std::string& path, const std::string& dataDir) {
    if (path.empty()) return "no file is named";
    auto refuse = [&](const std::string& why) { return OneLine(path + " " + why); };
    struct stat st {};
    // lstat looks at a link itself rather than its target, so a link is refused even when it
    // points to a plain file. A name that does not exist yet passes.
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return refuse("is " + KindOf(st.st_mode) + ", not a file");
    } else if (errno != ENOENT) {
        return refuse("cannot be written: " + std::string(std::strerror(errno)));
    }
    const std::string parent = ParentOf(path);
    // Resolving the folder catches x/../prefs.db and a linked folder, which comparing the text
    // would miss.
    const std::string realParent = RealDir(parent);
    if (realParent.empty())
        return refuse("cannot be written: folder " + parent + ": " + std::strerror(errno));
    if (std::string why = Guarded(realParent, fs::path(path).filename().string(), dataDir);
        !why.empty())
        return refuse(why + "; choose another file");
    return {};
}

std::string CheckOutputPaths(const Options& o) {
    for (const std::string* path :
         {&o.exportPath, &o.screenshotPath, &o.reportPath, &o.reportPngPath}) {
        if (path->empty()) continue;
        if (std::string why = CheckOutputPath(*path, o.dataDir); !why.empty()) return why;
    }
    return {};
}

bool WriteOutputFile(const std::string& path, const std::string& dataDir, const FillOutput& fill,
                     std::string& why) {
    if (why = CheckOutputPath(path, dataDir); !why.empty()) return false;
    const std::string temp = MakeTemp(path, why);
    if (temp.empty()) {
        why = OneLine(path + " cannot be written: " + why);
        return false;
    }
    std::string failure;
    bool ok = fill(temp, failure);
    // Synced before the rename, so that after a crash the name does not lead to content that had
    // not reached the disk.
    if (ok && !SyncFile(temp)) {
        ok = false;
        failure = "could not be synced to disk: " + std::string(std::strerror(errno));
    }
    // Checked again just before the rename: the name may have changed hands meanwhile.
    if (ok) {
        if (std::string late = CheckOutputPath(path, dataDir); !late.empty()) {
            ::unlink(temp.c_str());
            why = late;
            return false;
        }
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        failure = std::strerror(errno);
    }
    if (!ok) {
        ::unlink(temp.c_str());
        why = OneLine(path + ": " + failure);
        return false;
    }
    // The new file is already under its name, so nothing from here on turns the result into a
    // failure.
    SyncDir(ParentOf(path));
    return true;
}

bool WriteOutputBytes(const std::string& path, const std::string& dataDir, const std::string& bytes,
                      std::string& why) {
    return WriteOutputFile(
        path, dataDir,
        [&bytes](const std::string& temp, std::string& failure) {
            const int fd = ::open(temp.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) return failure = std::strerror(errno), false;
            std::size_t done = 0;
            while (done < bytes.size()) {
                // write may take less than asked: with 10 bytes and 4 taken, the next round sends
                // the 6 from offset 4.
                const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
                if (n < 0 && errno == EINTR) continue;
                // Zero bytes written counts as a failure, since trying again might make no
                // progress for ever.
                if (n <= 0) {
                    failure = n < 0 ? std::strerror(errno) : "could not be written completely";
                    ::close(fd);
                    return false;
                }
                done += static_cast<std::size_t>(n);
            }
            // Some file systems report a write error as late as close, so its result counts too.
            if (::close(fd) != 0) return failure = std::strerror(errno), false;
            return true;
        },
        why);
}
