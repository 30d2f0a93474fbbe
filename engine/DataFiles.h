#pragma once
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Calls load with the path and text of every *.json file in dir. Returns one line per file that
// load threw on ("name: why") and one for a folder that cannot be read; the others still load.
std::vector<std::string> LoadJsonFiles(
    const std::string& dir,
    const std::function<void(const std::filesystem::path&, const std::string&)>& load);

// Work on a folder's files started ahead on a thread of its own (start-up reads and parses the
// layouts and models while the save is checked), taken once by whoever would have done it.
template <class T>
class Prefetch {
  public:
    void Start(const std::string& dir, T (*work)(const std::string&)) {
        std::lock_guard lock(mutex_);
        if (!pending_.count(dir)) pending_.emplace(dir, std::async(std::launch::async, work, dir));
    }
    // Until every started read has ended (their results stay for Take).
    void Wait() {
        std::lock_guard lock(mutex_);
        for (auto& [dir, f] : pending_) f.wait();
    }
    // The result for dir, waiting for it; none when nothing was started for dir.
    std::optional<T> Take(const std::string& dir) {
        std::future<T> f;
        {
            std::lock_guard lock(mutex_);
            auto it = pending_.find(dir);
            if (it == pending_.end()) return std::nullopt;
            f = std::move(it->second);
            pending_.erase(it);
        }
        return f.get();
    }

  private:
    std::mutex mutex_;
    std::map<std::string, std::future<T>> pending_;
};

}  // namespace engine
