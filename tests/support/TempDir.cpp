/*
 * Creates and removes the tests' temporary folders.
 */
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

TempDir::TempDir(const std::string& tag) {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / ("idlerpg-" + tag + "-XXXXXX")).string();
    // mkdtemp replaces the X characters inside tmpl itself. On failure path_ stays empty and the
    // destructor removes nothing.
    if (::mkdtemp(tmpl.data())) path_ = tmpl;
    EXPECT_FALSE(path_.empty()) << "cannot make a folder like " << tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::string ShotDir() {
    if (const char* keep = std::getenv("IDLERPG_SHOT_DIR"); keep && *keep) {
        std::filesystem::create_directories(keep);
        return keep;
    }
    static const TempDir shots("shots");
    return shots.str();
}
