#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/sqlite/SqlitePrefs.h"

// The preference store against the raw system calls it stands on, each measured in the same run
// and on the same filesystem: the counters give both medians and their ratio. The directory is
// $IDLERPG_BENCH_DIR if set (to measure on the disk the game saves to), else the temp dir.

namespace {

using Clock = std::chrono::steady_clock;

class BenchDir {
  public:
    BenchDir() {
        const char* base = std::getenv("IDLERPG_BENCH_DIR");
        std::string tmpl =
            (std::filesystem::path(base && *base ? base : "/tmp") / "idlerpg-bench-XXXXXX")
                .string();
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~BenchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

// A store that looks like a player's: a few hundred keys, saved.
std::unique_ptr<engine::SqlitePrefs> OpenFilled(benchmark::State& state, const BenchDir& dir) {
    auto opened = engine::SqlitePrefs::Open(dir.path());
    if (!opened.prefs) {
        state.SkipWithError(opened.error.c_str());
        return nullptr;
    }
    for (int i = 0; i < 300; ++i) opened.prefs->SetInt("key" + std::to_string(i), i);
    opened.prefs->SetString("goods", std::string(400, '1'));
    opened.prefs->Save();
    return std::move(opened.prefs);
}

int OpenRaw(const BenchDir& dir) {
    return ::open((dir.path() + "/raw.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                  0600);
}

// One integer set (its own committed transaction) beside a write() of the key and value bytes.
// The argument is how many sets pass between two saves (0: never), untimed.
void BM_StoreSetInt(benchmark::State& state) {
    const int saveEvery = static_cast<int>(state.range(0));
    BenchDir dir;
    auto prefs = OpenFilled(state, dir);
    if (!prefs) return;
    const int fd = OpenRaw(dir);
    const std::string key = "key150";
    std::vector<double> set, raw;
    double maxWithoutBackstop = 0;
    set.reserve(1 << 16);
    raw.reserve(1 << 16);
    int value = 1000;
    char bytes[64];
    for (auto _ : state) {
        ++value;
        const int backstops = prefs->backstopCheckpoints();
        const auto t0 = Clock::now();
        prefs->SetInt(key, value);
        const auto t1 = Clock::now();
        if (prefs->backstopCheckpoints() == backstops)
            maxWithoutBackstop = std::max(maxWithoutBackstop, Micros(t1 - t0));
        std::memcpy(bytes, key.data(), key.size());
        std::memcpy(bytes + key.size(), &value, sizeof value);
        benchmark::DoNotOptimize(::write(fd, bytes, key.size() + sizeof value));
        const auto t2 = Clock::now();
        set.push_back(Micros(t1 - t0));
        raw.push_back(Micros(t2 - t1));
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (saveEvery > 0 && value % saveEvery == 0) prefs->Save();
    }
    ::close(fd);
    const double setMedian = Median(set);
    const double rawMedian = Median(raw);
    state.counters["set_med_us"] = setMedian;
    state.counters["write_med_us"] = rawMedian;
    state.counters["set/write"] = rawMedian > 0 ? setMedian / rawMedian : 0;
    state.counters["set_max_us"] = set.empty() ? 0 : *std::max_element(set.begin(), set.end());
    state.counters["set_max_us_no_backstop"] = maxWithoutBackstop;
    state.counters["backstop_ckpts"] = prefs->backstopCheckpoints();
    state.counters["sets_over_1ms"] = static_cast<double>(
        std::count_if(set.begin(), set.end(), [](double us) { return us > 1000; }));
}
// Arg 0: more sets than the log's backstop checkpoint threshold with no Save() in between, so the
// max includes the set that pays for one (the max without those is printed beside it).
// Arg 120: the game's pace, which saves every minute of play at about two sets a second.
BENCHMARK(BM_StoreSetInt)
    ->Arg(0)
    ->Arg(120)
    ->UseManualTime()
    ->Iterations(20000)
    ->Unit(benchmark::kMicrosecond);

// One integer read, served from memory.
void BM_StoreGetInt(benchmark::State& state) {
    BenchDir dir;
    auto prefs = OpenFilled(state, dir);
    if (!prefs) return;
    for (auto _ : state) benchmark::DoNotOptimize(prefs->GetInt("key150"));
}
BENCHMARK(BM_StoreGetInt)->Repetitions(5)->ReportAggregatesOnly(true);

// The explicit save after one set, beside write() + fsync() of one page (what the save makes
// durable).
void BM_StoreSave(benchmark::State& state) {
    BenchDir dir;
    auto prefs = OpenFilled(state, dir);
    if (!prefs) return;
    const int fd = OpenRaw(dir);
    const std::vector<char> page(4096, 'p');
    std::vector<double> save, raw;
    int value = 0;
    for (auto _ : state) {
        prefs->SetInt("key7", ++value);
        const auto t0 = Clock::now();
        prefs->Save();
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(::pwrite(fd, page.data(), page.size(), 0));
        ::fsync(fd);
        const auto t2 = Clock::now();
        save.push_back(Micros(t1 - t0));
        raw.push_back(Micros(t2 - t1));
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    ::close(fd);
    const double saveMedian = Median(save);
    const double rawMedian = Median(raw);
    state.counters["save_med_us"] = saveMedian;
    state.counters["write_fsync_med_us"] = rawMedian;
    state.counters["save/write_fsync"] = rawMedian > 0 ? saveMedian / rawMedian : 0;
}
BENCHMARK(BM_StoreSave)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// A stepped run's writes: two keys set 10,000 times each (a few simulated hours of the
// one-second timer and the kills), each set its own transaction against the sets of each second
// of wall time joined into one, in the same run on the same filesystem.
void BM_StoreSteppedSets(benchmark::State& state) {
    constexpr int kSets = 10000;
    std::vector<double> each, joined;
    auto run = [&state](double window) {
        BenchDir dir;
        auto prefs = OpenFilled(state, dir);
        if (!prefs) return 0.0;
        prefs->SetBatchWindow(window);
        const auto t0 = Clock::now();
        for (int i = 1; i <= kSets; ++i) {
            prefs->SetInt("LastLoginTime", 1700000000 + i);
            prefs->SetInt("exp", i * 3);
        }
        prefs->Flush();
        return Micros(Clock::now() - t0) / (2.0 * kSets);
    };
    for (auto _ : state) {
        each.push_back(run(0));
        joined.push_back(run(1.0));
    }
    const double e = Median(each), j = Median(joined);
    state.counters["each_set_us"] = e;
    state.counters["joined_set_us"] = j;
    state.counters["each/joined"] = j > 0 ? e / j : 0;
}
BENCHMARK(BM_StoreSteppedSets)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
