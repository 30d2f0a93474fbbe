#pragma once
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// The persistent key-value preference store: 32-bit integers and strings by key. Reading a key
// that is absent, or holds the other type, gives the caller's default.
class Prefs {
public:
    virtual ~Prefs() = default;
    virtual int GetInt(std::string_view key, int defaultValue = 0) = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // Deletes every key but `keep` in one step: a crash leaves the store as it was or holding
    // `keep` alone, never without it.
    virtual void DeleteAllExcept(std::string_view keep) = 0;
    // Makes everything written so far durable.
    virtual void Save() = 0;
};

// Store for unit tests: lives in memory, counts the explicit saves.
class MemoryPrefs final : public Prefs {
public:
    int GetInt(std::string_view key, int defaultValue = 0) override;
    void SetInt(std::string_view key, int value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override { values_.clear(); }
    void DeleteAllExcept(std::string_view keep) override;
    void Save() override { ++saves_; }

    int saves() const { return saves_; }
    std::size_t size() const { return values_.size(); }

private:
    std::map<std::string, std::variant<int, std::string>, std::less<>> values_;
    int saves_ = 0;
};

}  // namespace engine
