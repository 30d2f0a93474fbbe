#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "engine/sqlite/SqlitePrefs.h"
#include "tests/support/TempDir.h"

// Helpers for tests that work on real save files.
namespace storetest {

using ::TempDir;

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen());
    return s;
}

// Every file of a directory with its size and a digest of its bytes, to show that nothing
// changed (and to print short when something did).
inline std::map<std::string, std::string> Snapshot(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::string& entry = files[e.path().filename().string()];
        if (!e.is_regular_file()) {
            entry = "<not a file>";
            continue;
        }
        const std::string bytes = ReadBytes(e.path().string());
        entry = std::to_string(bytes.size()) + " bytes, digest " +
                std::to_string(std::hash<std::string>{}(bytes));
    }
    return files;
}

inline std::unique_ptr<engine::SqlitePrefs> OpenOrFail(const std::string& dir) {
    auto opened = engine::SqlitePrefs::Open(dir);
    EXPECT_TRUE(opened.prefs) << opened.error;
    return std::move(opened.prefs);
}

// A store that a killed game left behind: its last sets are only in prefs.db-wal.
inline void MakeCrashedStore(const std::string& dir, int keys) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        auto opened = engine::SqlitePrefs::Open(dir);
        if (!opened.prefs) ::_exit(1);
        for (int i = 0; i < keys; ++i) opened.prefs->SetInt("key" + std::to_string(i), i * 7);
        ::_exit(0);  // no close, no checkpoint
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(std::filesystem::exists(dir + "/prefs.db-wal"));
}

}  // namespace storetest
