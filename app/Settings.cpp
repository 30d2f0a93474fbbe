/*
 * Reads and writes the player's settings as JSON, checking values field by field so that one bad
 * entry does not cost the others. Load remembers the file's text in kept_ and an unusable file in
 * broken_; Save lays the current settings over kept_, moves a broken file aside and swaps the new
 * one in. Load has to run first: without it Save starts from an empty object and replaces whatever
 * the file held.
 */
#include "app/Settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/BoundedFile.h"
#include "engine/Keys.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr std::size_t kMaxSettingsBytes = 64 * 1024;
constexpr int kMaxDepth = 8;

// A window bigger than this or placed further out is no window a desktop has.
constexpr int kMaxCoordinate = 1 << 16;

// A missing key is a success that leaves out alone, so the caller's default stands; false means a
// wrong type or a value outside lo to hi, both ends included. The range is checked as long long
// before narrowing, so 4294967396 is refused instead of turning into 100.
bool Int(const json& j, const char* key, int lo, int hi, int& out) {
    if (!j.contains(key)) return true;
    const json& v = j.at(key);
    if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi) return false;
    out = v.get<int>();
    return true;
}

// Same contract as Int: absent is fine, and 0, 1 or "true" in place of a JSON boolean is refused.
bool Bool(const json& j, const char* key, bool& out) {
    if (!j.contains(key)) return true;
    if (!j.at(key).is_boolean()) return false;
    out = j.at(key).get<bool>();
    return true;
}

// Reads what it can; the first wrong field is named in bad.
void ReadWindow(const json& j, WindowPlace& w, std::string& bad) {
    if (!j.is_object()) return void(bad = "window");
    // Filled apart from w, so a window with one wrong field is dropped whole and never half
    // applied.
    WindowPlace p;
    const bool ok = Int(j, "x", -kMaxCoordinate, kMaxCoordinate, p.x) &&
                    Int(j, "y", -kMaxCoordinate, kMaxCoordinate, p.y) &&
                    Int(j, "width", 1, kMaxCoordinate, p.width) &&
                    Int(j, "height", 1, kMaxCoordinate, p.height) &&
                    Bool(j, "maximized", p.maximized);
    // Int accepts a missing key, so the size is asked for here; without this a window lacking it
    // would count as known with a width of 0. A missing x or y just stays 0.
    if (!ok || !j.contains("width") || !j.contains("height")) return void(bad = "window");
    p.known = true;
    w = p;
}

void ReadKeys(const json& j, std::map<std::string, std::string>& keys, std::string& bad) {
    if (!j.is_object()) return void(bad = "keys");
    for (const auto& [action, key] : j.items()) {
        // An empty name marks the entry as invalid, be it a non-string or a key KeyName does not
        // accept. What is stored is KeyName's result, not the text in the file.
        const std::string name = key.is_string() ? engine::KeyName(key.get<std::string>()) : "";
        if (name.empty()) {
            if (bad.empty()) bad = "keys." + action;
            continue;
        }
        keys[action] = name;
    }
}

void ReadAccess(const json& j, PlayerSettings& s, std::string& bad) {
    if (!j.is_object()) return void(bad = "accessibility");
    auto note = [&bad](bool ok, const char* field) {
        if (!ok && bad.empty()) bad = std::string("accessibility.") + field;
    };
    // Both start from the current values, so a missing field copies back what was there.
    int scale = s.textScale, rate = s.frameRate;
    note(Int(j, "textScale", PlayerSettings::kMinTextScale, PlayerSettings::kMaxTextScale, scale),
         "textScale");
    s.textScale = scale;
    note(Bool(j, "accessibilityMode", s.accessibilityMode), "accessibilityMode");
    note(Bool(j, "reducedMotion", s.reducedMotion), "reducedMotion");
    // The range alone would let 45 through, and Int would already have put it in rate; hence the
    // second test, and the copy into s only when both hold.
    const bool rateOk = Int(j, "frameRate", 30, 60, rate) && (rate == 30 || rate == 60);
    note(rateOk, "frameRate");
    if (rateOk) s.frameRate = rate;
}

// Writes the text and flushes it to disk; true only if every byte, the fsync and the close
// succeeded. A partial file may remain on failure, which Save removes.
bool WriteWhole(const std::string& path, const std::string& text, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // The comma sets error first and then returns false; Save uses the same form.
    if (fd < 0) return error = std::strerror(errno), false;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // A signal before any byte was written is no failure; the same piece is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // Flushed before Save renames it, so the new name does not reach the disk ahead of the
    // contents.
    const bool ok = done == text.size() && ::fsync(fd) == 0;
    if (!ok) error = std::strerror(errno ? errno : EIO);
    return ::close(fd) == 0 && ok;
}

}  // namespace

std::string SettingsFile::DefaultPath() {
    // A variable that is set but empty counts as unset; with neither usable the file lands in the
    // working directory.
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        return std::string(x) + "/idlerpg/settings.json";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.config/idlerpg/settings.json";
    return "idlerpg-settings.json";
}

PlayerSettings SettingsFile::Load(std::string& warning) {
    PlayerSettings s;
    kept_.clear();
    broken_ = false;
    std::error_code ec;
    // Looks at the link itself, so a dangling symlink counts as an existing file that cannot be
    // read, not as a missing one.
    if (!fs::exists(fs::symlink_status(path_, ec))) return s;
    std::string text, why;
    if (!ReadBoundedFile(path_, kMaxSettingsBytes, text, why)) {
        broken_ = true;
        warning = "settings " + path_ + ": " + why + "; using the defaults";
        return s;
    }
    json j;
    try {
        // Values nested deeper than kMaxDepth are dropped from this parse without an error. Save
        // parses kept_ without the limit, so they are still written back.
        j = json::parse(text,
                        [](int depth, json::parse_event_t, json&) { return depth <= kMaxDepth; });
    } catch (const json::exception& e) {
        broken_ = true;
        warning = "settings " + path_ + ": not JSON; using the defaults";
        return s;
    }
    if (!j.is_object()) {
        broken_ = true;
        warning = "settings " + path_ + ": not a JSON object; using the defaults";
        return s;
    }
    // Set only once the root is known to be an object, which lets Save index into it. A wrong
    // field further down does not make the file broken.
    kept_ = text;
    std::string bad;
    if (j.contains("window")) ReadWindow(j.at("window"), s.window, bad);
    if (j.contains("keys")) ReadKeys(j.at("keys"), s.keys, bad);
    if (j.contains("accessibility")) ReadAccess(j.at("accessibility"), s, bad);
    if (!Bool(j, "desktopNotifications", s.notifications) && bad.empty())
        bad = "desktopNotifications";
    if (!bad.empty())
        warning = "settings " + path_ + ": \"" + bad + "\" is not valid; its default is used";
    return s;
}

bool SettingsFile::Save(const PlayerSettings& s, std::string& error) {
    json j = json::object();
    if (!kept_.empty()) {
        try {
            j = json::parse(kept_);
        } catch (const json::exception&) {
            j = json::object();
        }
    }
    // With no known window, the one already in the file stays.
    if (s.window.known)
        j["window"] = {{"x", s.window.x},
                       {"y", s.window.y},
                       {"width", s.window.width},
                       {"height", s.window.height},
                       {"maximized", s.window.maximized}};
    // Indexing creates a null when the member is absent; that, or a value of another type, is
    // replaced by an object before it is filled.
    json& keys = j["keys"];
    if (!keys.is_object()) keys = json::object();
    // Merged by action: entries in the file that s.keys does not have stay as they were.
    for (const auto& [action, key] : s.keys) keys[action] = key;
    json& a = j["accessibility"];
    if (!a.is_object()) a = json::object();
    a["textScale"] = s.textScale;
    a["accessibilityMode"] = s.accessibilityMode;
    a["reducedMotion"] = s.reducedMotion;
    a["frameRate"] = s.frameRate;
    j["desktopNotifications"] = s.notifications;

    const fs::path target(path_);
    std::error_code ec;
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec) return error = target.parent_path().string() + ": " + ec.message(), false;
    }
    if (broken_) {
        // The broken file stays, under a name of its own.
        fs::rename(target, path_ + ".broken", ec);
        if (ec)
            return error = path_ + ": cannot move the broken file aside: " + ec.message(), false;
        // Cleared as soon as the file is moved, so if the write below fails the next save does not
        // try to move it again.
        broken_ = false;
    }
    // In the same folder as the target, since a rename replaces a file in one step only within one
    // file system. For settings.json it is .settings.json.tmp.
    const std::string temp =
        (target.parent_path() / ("." + target.filename().string() + ".tmp")).string();
    if (!WriteWhole(temp, j.dump(2) + "\n", error)) {
        fs::remove(temp, ec);
        error = temp + ": " + error;
        return false;
    }
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return error = path_ + ": " + ec.message(), false;
    }
    // Updated only after the rename, so the next save builds on what is really in the file.
    kept_ = j.dump();
    return true;
}
