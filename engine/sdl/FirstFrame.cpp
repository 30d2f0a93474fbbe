/*
 * Stores a short list of picture names as text, a header line and then one name a line, and reads
 * it back. The writer drops names that IsPictureName refuses, while the reader gives up the whole
 * list over one such line, so both must share that check and the header.
 */
#include "engine/sdl/FirstFrame.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/sdl/Art.h"

namespace engine::sdl {
namespace {

constexpr const char* kHeader = "idlerpg first frame pictures 1";
// Room for the longest list: 32 names of 200 bytes with their newlines take 6432, plus 31 for the
// header line.
constexpr std::size_t kMostBytes = 8 * 1024;

bool NameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

}  // namespace

bool IsPictureName(const std::string& name) {
    // One line each in the file, so plainer still than what the art folders accept.
    return name.size() <= 200 && SafePicturePath(name) &&
           std::all_of(name.begin(), name.end(), [](char c) { return c == '/' || NameChar(c); });
}

std::vector<std::string> ReadFirstFramePictures(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    // One byte over the limit, so a file that is too long shows itself without being read whole.
    std::string data(kMostBytes + 1, '\0');
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    data.resize(static_cast<std::size_t>(in.gcount()));
    if (data.size() > kMostBytes) return {};
    std::istringstream lines(data);
    std::string line;
    if (!std::getline(lines, line) || line != kHeader) return {};
    std::vector<std::string> pictures;
    while (std::getline(lines, line)) {
        if (!IsPictureName(line) || pictures.size() == kMostFirstPictures) return {};
        pictures.push_back(line);
    }
    return pictures;
}

bool WriteFirstFramePictures(const std::string& path, const std::vector<std::string>& pictures,
                             std::string& error) {
    std::string out = std::string(kHeader) + "\n";
    std::size_t kept = 0;
    // The count moves only for accepted names, so refused ones use up none of the 32 places.
    for (const std::string& p : pictures)
        if (IsPictureName(p) && kept++ < kMostFirstPictures) out += p + "\n";
    const std::string temp = path + ".tmp-" + std::to_string(::getpid());
    std::error_code ec;
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!(file << out) || !file.flush()) {
            error = "cannot write " + temp;
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // The message is built first, as remove overwrites ec.
        error = "cannot write " + path + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace engine::sdl
