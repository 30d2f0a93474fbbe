#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <thread>
#include <variant>

#include "tests/engine/sqlite/StoreFiles.h"

namespace {

// A child sets keys and reports each one over a pipe once its set has returned; the parent
// kills it with SIGKILL at a random moment and reopens the store. Every reported set must be
// there. IDLERPG_DURABILITY_RUNS=N runs it N times (the suite runs it a few dozen times).

using Value = std::optional<std::variant<int, std::string>>;  // empty: the key is absent

constexpr int kKeys = 48;
constexpr int kMaxOps = 3000;  // fits the pipe's buffer, so the child never waits on it

struct Op {
    std::string key;
    Value value;
};

// The n-th step of run `run`: overwrites and deletes keys of a small pool, so later runs change
// what earlier ones wrote.
Op OpFor(unsigned run, int n) {
    std::mt19937 gen(run * 1000003u + static_cast<unsigned>(n));
    Op op{"key" + std::to_string(gen() % kKeys), std::nullopt};
    const unsigned kind = gen() % 10;
    if (kind < 6)
        op.value = static_cast<int>(gen());
    else if (kind < 9)
        op.value =
            "值" + std::to_string(run) + "/" + std::to_string(n) + std::string(gen() % 300, 'x');
    return op;
}

void Apply(engine::Prefs& p, const Op& op) {
    if (!op.value)
        p.DeleteKey(op.key);
    else if (const int* i = std::get_if<int>(&*op.value))
        p.SetInt(op.key, *i);
    else
        p.SetString(op.key, std::get<std::string>(*op.value));
}

Value Read(engine::Prefs& p, const std::string& key) {
    if (!p.HasKey(key)) return std::nullopt;
    const std::string none = "\x01none";
    if (std::string s = p.GetString(key, none); s != none) return s;
    return p.GetInt(key);
}

[[noreturn]] void Child(const std::string& dir, unsigned run, int reportFd) {
    auto opened = engine::SqlitePrefs::Open(dir);
    if (!opened.prefs) ::_exit(3);
    for (int n = 0; n < kMaxOps; ++n) {
        Apply(*opened.prefs, OpFor(run, n));
        if (n % 40 == 39) opened.prefs->Save();
        if (::write(reportFd, &n, sizeof n) != sizeof n) ::_exit(4);
    }
    ::_exit(0);
}

bool IntegrityOk(const std::string& file) {
    sqlite3* db = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            ok = std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "ok";
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return ok;
}

int Runs() {
    const char* env = std::getenv("IDLERPG_DURABILITY_RUNS");
    return env && std::atoi(env) > 0 ? std::atoi(env) : 60;
}

TEST(SqliteDurability, KilledWriterLosesNoReportedSet) {
    storetest::TempDir root;
    // A killed child's open leaves its check's scratch copies: they go in here, not in $TMPDIR.
    const std::string scratch = root / "scratch";
    std::filesystem::create_directories(scratch);
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 gen(seed);
    std::map<std::string, Value> expected;  // what every reported set adds up to
    std::string dir;
    int killedMidway = 0;
    long reportedSets = 0;
    const int runs = Runs();
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        if (run % 8 == 0) {  // now and then a new file, so that its creation gets killed too
            dir = root / ("d" + std::to_string(run));
            expected.clear();
        }
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            ::setenv("TMPDIR", scratch.c_str(), 1);
            Child(dir, static_cast<unsigned>(run), fds[1]);
        }
        ::close(fds[1]);
        // From before the store is open to well into its writes.
        std::this_thread::sleep_for(std::chrono::microseconds(gen() % 12000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << "child failed with " << status;
        int reported = 0;
        for (int n; ::read(fds[0], &n, sizeof n) == sizeof n; ++reported) ASSERT_EQ(n, reported);
        ::close(fds[0]);
        reportedSets += reported;
        if (reported < kMaxOps && WIFSIGNALED(status)) ++killedMidway;

        for (int n = 0; n < reported; ++n) {
            const Op op = OpFor(static_cast<unsigned>(run), n);
            expected[op.key] = op.value;
        }
        // The set in flight when the child died may or may not have landed.
        std::optional<Op> inFlight;
        if (reported < kMaxOps) inFlight = OpFor(static_cast<unsigned>(run), reported);

        auto opened = engine::SqlitePrefs::Open(dir);
        ASSERT_TRUE(opened.prefs) << opened.error;
        for (int k = 0; k < kKeys; ++k) {
            const std::string key = "key" + std::to_string(k);
            const Value actual = Read(*opened.prefs, key);
            const Value want = expected.count(key) ? expected[key] : Value{};
            if (inFlight && inFlight->key == key && actual == inFlight->value) {
                expected[key] = actual;
                continue;
            }
            ASSERT_EQ(actual, want) << key << " after " << reported << " reported sets";
        }
        opened.prefs.reset();
        ASSERT_TRUE(IntegrityOk(dir + "/prefs.db"));
    }
    std::printf("durability: %d runs, %d killed mid-way, %ld reported sets checked\n", runs,
                killedMidway, reportedSets);
    EXPECT_GT(killedMidway, runs / 2);  // the kills did land while the child was writing
}

// A stepped run joins the sets of each slice of wall time into one transaction. Killed at a
// random moment, the file must hold exactly the store after some prefix of the sets (whole and
// monotone: no set without the ones before it), and that prefix must reach every set that a
// whole slice had passed since, by the time of the last set that returned.
constexpr double kSliceSeconds = 0.04;

struct Stamp {
    int n;
    double at;  // steady clock, before the set
};

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

[[noreturn]] void SteppedChild(const std::string& dir, unsigned run, int reportFd) {
    auto opened = engine::SqlitePrefs::Open(dir);
    if (!opened.prefs) ::_exit(3);
    opened.prefs->SetBatchWindow(kSliceSeconds);
    opened.prefs->SetSaveSpacing(kSliceSeconds);
    for (int n = 0; n < kMaxOps / 2; ++n) {
        const Stamp stamp{n, Now()};
        Apply(*opened.prefs, OpFor(run, n));
        if (n % 40 == 39) opened.prefs->Save();  // the engine's periodic save, spaced
        if (::write(reportFd, &stamp, sizeof stamp) != sizeof stamp) ::_exit(4);
        std::this_thread::sleep_for(std::chrono::microseconds(150));
    }
    ::_exit(0);
}

std::map<std::string, Value> ReadAll(engine::Prefs& p) {
    std::map<std::string, Value> state;
    for (int k = 0; k < kKeys; ++k) {
        const std::string key = "key" + std::to_string(k);
        if (Value v = Read(p, key)) state[key] = v;
    }
    return state;
}

TEST(SqliteDurability, KilledSteppedWriterLosesAtMostTheLastSlice) {
    storetest::TempDir root;
    const std::string scratch = root / "scratch", dir = root / "d";
    std::filesystem::create_directories(scratch);
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 gen(seed);
    std::map<std::string, Value> before;  // the file's store when the run began
    int lostSets = 0;
    const int runs = std::max(8, Runs() / 4);
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            ::setenv("TMPDIR", scratch.c_str(), 1);
            SteppedChild(dir, static_cast<unsigned>(run + 1000), fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(20000 + gen() % 200000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        std::vector<Stamp> stamps;
        for (Stamp s; ::read(fds[0], &s, sizeof s) == sizeof s;) stamps.push_back(s);
        ::close(fds[0]);
        // Every set whose next one began a whole slice before the last set did is in a
        // committed slice.
        int mustHave = 0;
        for (std::size_t k = 0; k + 1 < stamps.size(); ++k)
            if (stamps[k + 1].at + kSliceSeconds <= stamps.back().at)
                mustHave = static_cast<int>(k) + 1;

        auto opened = engine::SqlitePrefs::Open(dir);
        ASSERT_TRUE(opened.prefs) << opened.error;
        const auto actual = ReadAll(*opened.prefs);
        opened.prefs.reset();
        ASSERT_TRUE(IntegrityOk(dir + "/prefs.db"));
        // The longest prefix of the sets (the one in flight included) that gives the file.
        auto state = before;
        int found = actual == state ? 0 : -1;
        for (int n = 0; n <= static_cast<int>(stamps.size()); ++n) {
            const Op op = OpFor(static_cast<unsigned>(run + 1000), n);
            state[op.key] = op.value;
            if (!op.value) state.erase(op.key);
            if (actual == state) found = n + 1;
        }
        ASSERT_GE(found, 0) << "the file holds no prefix of the sets";
        EXPECT_GE(found, mustHave) << stamps.size() << " sets returned";
        lostSets += static_cast<int>(stamps.size()) - std::min<int>(found, stamps.size());
        before = actual;
    }
    std::printf("stepped durability: %d runs, %d sets lost with their slice\n", runs, lostSets);
}

}  // namespace
