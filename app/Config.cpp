#include "app/Config.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

using nlohmann::json;

// Relative paths in the config are relative to the config file.
std::string Resolve(const std::filesystem::path& base, const std::string& p) {
    std::filesystem::path path(p);
    return (path.is_absolute() ? path : base / path).lexically_normal().string();
}

bool StringField(const json& j, const char* key, std::string& out, std::string& error) {
    if (!j.contains(key)) return true;
    if (!j.at(key).is_string()) {
        error = std::string("field \"") + key + "\" must be a string";
        return false;
    }
    out = j.at(key).get<std::string>();
    return true;
}

bool IntField(const json& j, const char* key, int lo, int hi, int& out, std::string& error) {
    if (!j.contains(key)) return true;
    const json& v = j.at(key);
    if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi) {
        error = std::string("field \"") + key + "\" must be a whole number from " +
                std::to_string(lo) + " to " + std::to_string(hi);
        return false;
    }
    out = v.get<int>();
    return true;
}

}  // namespace

bool LoadConfig(const std::string& path, GameConfig& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read config " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    json j;
    try {
        j = json::parse(ss.str());
    } catch (const json::parse_error& e) {
        error = "config " + path + " is not valid JSON: " + e.what();
        return false;
    }
    if (!j.is_object()) {
        error = "config " + path + " must hold a JSON object";
        return false;
    }
    const auto base = std::filesystem::absolute(path).parent_path();
    std::string assets = "assets";
    if (!StringField(j, "assetsDir", assets, error)) {
        error = "config " + path + ": " + error;
        return false;
    }
    out.assetsDir = Resolve(base, assets);
    std::string font = out.fontPath;
    if (!StringField(j, "fontPath", font, error) ||
        !IntField(j, "fontFace", 0, 64, out.fontFace, error) ||
        !IntField(j, "frameCap", 0, 1000, out.frameCap, error)) {
        error = "config " + path + ": " + error;
        return false;
    }
    out.fontPath = Resolve(base, font);
    if (!std::filesystem::is_directory(out.assetsDir + "/layouts")) {
        error = "config " + path + ": field \"assetsDir\": no layouts under " + out.assetsDir;
        return false;
    }
    return true;
}
