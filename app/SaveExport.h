#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <variant>

// The save as a text file (--export / --import): JSON holding a format version, every key with
// its type and value, and a SHA-256 of the rest. Reading checks all of it: a damaged, cut,
// forged or oversized file gives no record at all.
namespace saveexport {

using Value = std::variant<int, std::string>;
using Record = std::map<std::string, Value, std::less<>>;

constexpr int kVersion = 1;
constexpr std::size_t kMaxFileBytes = 4 << 20;
constexpr std::size_t kMaxKeys = 100000;
constexpr std::size_t kMaxKeyBytes = 1024;
constexpr std::size_t kMaxValueBytes = 1 << 20;

std::string Write(const Record& record);
// Empty when the text is a whole, untouched export; else one line saying what is wrong.
std::string Read(std::string_view text, Record& out);

}  // namespace saveexport
