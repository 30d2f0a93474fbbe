/*
 * Turns a save record into checksummed JSON text and back. Write tags each value as int, text or
 * bytes and adds a digest of the format, version and keys. Read works from the outside in: size
 * and syntax, format, members, version, checksum, then each entry through ReadEntry, and last the
 * player number. It returns the first fault as a phrase that the caller puts after the file's
 * name, and leaves the record empty on failure.
 */
#include "app/SaveExport.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/Digest.h"
#include "engine/Json.h"
#include "model/Ranges.h"

namespace saveexport {

namespace {

using nlohmann::json;

constexpr const char* kFormat = "idlerpg-save";
constexpr int kMaxDepth = 4;  // root, keys, one entry, its value

// The JSON library throws a type_error when it dumps a string that is not valid UTF-8, so a trial
// dump serves as the test.
bool ValidUtf8(const std::string& s) {
    try {
        (void)json(s).dump();
        return true;
    } catch (const json::type_error&) {
        return false;
    }
}

std::string Hex(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The bytes are read as unsigned because a negative char would index before the table: 0xE9
    // has to give 14 and 9, "e9".
    for (unsigned char c : bytes) {
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    return out;
}

// Accepts only what Hex writes: an even number of digits, with letters in lower case. On false,
// out may hold the bytes decoded so far.
bool Unhex(const std::string& hex, std::string& out) {
    if (hex.size() % 2 != 0) return false;
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi << 4 | lo);
    }
    return true;
}

// What the checksum covers: everything but itself, in one fixed spelling.
std::string Digest(const json& keys) {
    // The library keeps object members sorted by key and dump() adds no spaces, so the digest does
    // not depend on the member order or indentation of the file.
    const json body = {{"format", kFormat}, {"version", kVersion}, {"keys", keys}};
    return engine::Sha256Hex(body.dump());
}

// Stops at the first member not in names and gives it in extra. It does not notice missing
// members; callers test for those themselves.
bool OnlyMembers(const json& j, std::initializer_list<const char*> names, std::string& extra) {
    for (const auto& [k, v] : j.items()) {
        bool known = false;
        for (const char* n : names) known = known || k == n;
        if (!known) {
            extra = k;
            return false;
        }
    }
    return true;
}

// Makes a key from the file fit for a one-line message: at most 40 bytes, with each byte outside
// printable ASCII shown as '?'.
std::string Shown(const std::string& key) {
    std::string s;
    for (char c : key.substr(0, 40)) s += (c >= 0x20 && c <= 0x7e) ? c : '?';
    return s;
}

// The underscores separate the goods, so n of them mean n + 1 goods, hence the strict comparison:
// with a limit of 3, two underscores pass and three do not.
bool GoodsListInReach(std::string_view goods) {
    return goods.size() <= ranges::kMaxGoodsTextBytes &&
           static_cast<std::size_t>(std::count(goods.begin(), goods.end(), '_')) <
               ranges::kMaxGoodsKinds;
}

std::string ReadEntry(const std::string& key, const json& e, Record& out) {
    const std::string where = "key \"" + Shown(key) + "\"";
    if (key.size() > kMaxKeyBytes) return "a key is longer than a save can hold";
    std::string extra;
    if (!e.is_object() || !e.contains("type") || !e.contains("value"))
        return where + " needs a type and a value";
    if (!OnlyMembers(e, {"type", "value"}, extra)) return where + " has an unknown member";
    const json& type = e.at("type");
    const json& value = e.at("value");
    if (type == "int") {
        if (!value.is_number_integer()) return where + " is not an int";
        const auto v = value.get<long long>();
        // Large unsigned values must be caught before the signed test: 18446744073709551615 read
        // as long long becomes -1, which would pass as an int.
        if (value.is_number_unsigned() && value.get<unsigned long long>() > INT32_MAX)
            return where + " is outside the int range";
        if (v < INT32_MIN || v > INT32_MAX) return where + " is outside the int range";
        // What the game would clamp on reading is refused here, so an import never changes.
        if (const auto range = ranges::ForKey(key); range && !range->Holds(v))
            return where + " is outside its range " + std::to_string(range->min) + ".." +
                   std::to_string(range->max);
        out.emplace(key, static_cast<int>(v));
        return {};
    }
    if (type == "text" || type == "bytes") {
        if (!value.is_string()) return where + " is not " + type.get<std::string>();
        const auto& s = value.get_ref<const std::string&>();
        std::string bytes = s;
        if (type == "bytes" && !Unhex(s, bytes)) return where + " is not hexadecimal bytes";
        // Measured after decoding, so a bytes value may take up twice this many hex digits in the
        // file.
        if (bytes.size() > kMaxValueBytes) return where + " is longer than a save can hold";
        if (key == "goods" && !GoodsListInReach(bytes))
            return where + " lists more goods than play can hold";
        out.emplace(key, std::move(bytes));
        return {};
    }
    return where + " has an unknown type";
}

}  // namespace

std::string Write(const Record& record) {
    json keys = json::object();
    for (const auto& [k, v] : record) {
        if (const int* i = std::get_if<int>(&v)) {
            keys[k] = {{"type", "int"}, {"value", *i}};
        } else {
            const std::string& s = std::get<std::string>(v);
            // JSON strings must be UTF-8, so a value with other bytes is written as hex and comes
            // back byte for byte.
            if (ValidUtf8(s))
                keys[k] = {{"type", "text"}, {"value", s}};
            else
                keys[k] = {{"type", "bytes"}, {"value", Hex(s)}};
        }
    }
    json doc = {{"format", kFormat}, {"version", kVersion}, {"keys", keys}};
    // Added last because the digest cannot cover itself. The indentation in the final dump does
    // not affect it.
    doc["sha256"] = Digest(keys);
    return doc.dump(1) + "\n";
}

std::string Read(std::string_view text, Record& out) {
    out.clear();
    engine::JsonParsed parsed = engine::ParseJson(text, {kMaxFileBytes, kMaxDepth});
    using Fault = engine::JsonParsed::Fault;
    if (parsed.fault == Fault::TooLarge) return "is larger than an export can be";
    if (parsed.fault == Fault::Syntax) return "is not a whole export (damaged or cut short)";
    if (!parsed) return "is not an export of this game";
    const json doc = std::move(parsed.value);
    std::string extra;
    if (!doc.is_object()) return "is not an export of this game";
    if (!doc.contains("format") || doc.at("format") != kFormat)
        return "is not an export of this game";
    // The digest covers only the format, version and keys, so an additional member would slip past
    // it and is refused here.
    if (!OnlyMembers(doc, {"format", "version", "keys", "sha256"}, extra))
        return "has an unknown member \"" + Shown(extra) + "\"";
    // The version is judged before the checksum, so an export of another version is reported as
    // that and not as damaged. The integer test is needed because the library treats 1.0 and 1 as
    // equal.
    if (!doc.contains("version") || !doc.at("version").is_number_integer() ||
        doc.at("version") != kVersion)
        return "is of another export version (this game reads version " + std::to_string(kVersion) +
               ")";
    if (!doc.contains("keys") || !doc.at("keys").is_object()) return "has no keys";
    if (!doc.contains("sha256") || !doc.at("sha256").is_string()) return "has no checksum";
    const json& keys = doc.at("keys");
    if (keys.size() > kMaxKeys) return "holds more keys than a save can";
    if (doc.at("sha256").get<std::string>() != Digest(keys))
        return "does not match its checksum (changed or damaged)";
    for (const auto& [k, e] : keys.items()) {
        if (std::string why = ReadEntry(k, e, out); !why.empty()) {
            // Entries read before the bad one are already in out, so it is emptied to keep callers
            // from using half a record.
            out.clear();
            return why;
        }
    }
    // A userId stored as text is refused just like a missing one.
    if (!out.contains("userId") || !std::holds_alternative<int>(out.at("userId"))) {
        out.clear();
        return "misses the key \"userId\" (the player number)";
    }
    return {};
}

}  // namespace saveexport
