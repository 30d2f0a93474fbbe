#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int Feed(fuzz::Target target, const std::string& bytes) {
    return target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Every target has fixtures (its seeds, and each input a fuzzer once found crashing it), and
// every fixture goes through the target as the fuzzer would give it, under the sanitizers.
TEST(FuzzFixtures, EveryTargetTakesItsFixturesAndHostileShapes) {
    const fs::path root = fs::path(IDLERPG_SOURCE_DIR) / "fuzz" / "fixtures";
    ASSERT_FALSE(fuzz::Targets().empty());
    const std::vector<std::string> shapes = {
        "",
        std::string(1, '\0'),
        std::string(100000, '['),
        std::string(50000, '{') + std::string(50000, '}'),
        "{\"a\":" + std::string(300, '[') + "1e400" + std::string(300, ']') + "}",
        std::string(1 << 20, '1'),
    };
    for (const auto& [name, target] : fuzz::Targets()) {
        SCOPED_TRACE(name);
        const fs::path dir = root / name;
        ASSERT_TRUE(fs::is_directory(dir)) << "no fixtures for " << name;
        int files = 0;
        for (const auto& e : fs::directory_iterator(dir)) {
            SCOPED_TRACE(e.path().filename().string());
            EXPECT_EQ(Feed(target, Read(e.path())), 0);
            ++files;
        }
        EXPECT_GT(files, 0);
        for (const std::string& s : shapes) EXPECT_EQ(Feed(target, s), 0);
    }
}

}  // namespace
