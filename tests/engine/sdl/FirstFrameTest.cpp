/*
 * Tests the small text file that lists pictures by name: a header line, then one picture per line.
 * Lists are written and read back, then hand-made files are fed to the reader, which answers with
 * an empty list for a missing or malformed file. Writing reports failure through its result and an
 * error text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/sdl/FirstFrame.h"
#include "tests/support/TempDir.h"

namespace {

using engine::sdl::ReadFirstFramePictures;
using engine::sdl::WriteFirstFramePictures;

// Binary mode keeps line ends as given, which the "\r\n" case relies on. The stream closes with
// the statement, so a read right after it sees the whole text.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(FirstFrame, PicturesComeBackInTheOrderWritten) {
    const TempDir dir("firstframe");
    const std::string path = dir / "first-frame.txt";
    const std::vector<std::string> pictures{"Textures/create_bg", "Textures/act/hero.v2",
                                            "Textures/btn_gray"};
    std::string error;
    ASSERT_TRUE(WriteFirstFramePictures(path, pictures, error)) << error;
    EXPECT_EQ(ReadFirstFramePictures(path), pictures);
    // Written again over the old one, with nothing left beside it.
    ASSERT_TRUE(WriteFirstFramePictures(path, {"Textures/panel"}, error)) << error;
    EXPECT_EQ(ReadFirstFramePictures(path), std::vector<std::string>{"Textures/panel"});
    // One entry in the folder means that no helper file stayed behind after two writes.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.str()), {}), 1);
    EXPECT_TRUE(ReadFirstFramePictures(dir / "missing.txt").empty());
}

// The file is outside input: anything but a list of pictures inside the art folders makes the
// whole of it count for nothing, so no path from it reaches the picture reader.
TEST(FirstFrame, AFileHoldingAnythingElseListsNothing) {
    const TempDir dir("firstframe");
    const std::string path = dir / "first-frame.txt";
    const std::string header = "idlerpg first frame pictures 1\n";
    std::string many = header;
    // Makes 33 names, p0 to p32, each well formed, so only their number can get the file turned
    // down.
    for (int i = 0; i <= 32; ++i) many += "Textures/p" + std::to_string(i) + "\n";
    for (const std::string& text : {
             std::string("idlerpg first frame pictures 2\nTextures/panel\n"),
             header + "Textures/../../etc/passwd\n",
             header + "/etc/passwd\n",
             header + "Textures/\n",
             header + "Textures/a//b\n",
             header + "Textures/./panel\n",
             header + "Textures/panel\nTextures/pa nel\n",
             header + "Textures/panel\r\n",
             header + "Sounds/hit\n",
             many,
             std::string(9000, 'x'),
         }) {
        WriteText(path, text);
        EXPECT_TRUE(ReadFirstFramePictures(path).empty()) << text.substr(0, 80);
    }
    // The same header with one good name is read, so the empty results above come from what each
    // text holds, not from the header or the path.
    WriteText(path, header + "Textures/panel\n");
    EXPECT_EQ(ReadFirstFramePictures(path), std::vector<std::string>{"Textures/panel"});
}

TEST(FirstFrame, AFolderInTheWayIsAnError) {
    const TempDir dir("firstframe");
    // The child "x" keeps the folder from being empty, so a plain remove or rename cannot clear it
    // out of the way.
    std::filesystem::create_directories(std::filesystem::path(dir / "first-frame.txt") / "x");
    std::string error;
    EXPECT_FALSE(WriteFirstFramePictures(dir / "first-frame.txt", {"Textures/panel"}, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

}  // namespace
