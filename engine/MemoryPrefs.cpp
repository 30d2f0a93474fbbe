/*
 * Keeps preferences in one map from string key to either an int or a string. A write replaces
 * whatever the key held, even a value of the other type, and a read gives the caller's default
 * unless the key is there with the type asked for.
 */
#include "engine/Prefs.h"

namespace engine {

int MemoryPrefs::GetInt(std::string_view key, int defaultValue) {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

void MemoryPrefs::SetInt(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), value);
}

std::string MemoryPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

void MemoryPrefs::SetString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
}

bool MemoryPrefs::HasKey(std::string_view key) { return values_.find(key) != values_.end(); }

void MemoryPrefs::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void MemoryPrefs::DeleteAllExcept(std::string_view keep) {
    // If keep is not in the store, nothing matches it and the store ends up empty.
    std::erase_if(values_, [keep](const auto& kv) { return kv.first != keep; });
}

}  // namespace engine
