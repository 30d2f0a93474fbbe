/*
 * Keeps counters and two short row lists as text in the preferences, so apart from the play time
 * still gathering, nothing is held in memory. Add feeds a lifetime key and a today key, and the
 * first day with a trusted date is noted once. AddPlayTime gathers frame time and passes it on to
 * Add and NoteProgress about once a minute. Without trusted time the date is 0: lifetime counts go
 * on, while today's figures and the history stand still.
 */
#include "model/Stats.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/Format.h"
#include "core/Game.h"
#include "model/GameModel.h"

namespace {

struct Info {
    const char* key;
    const char* label;
};
// Key and Label index this table by the enum's value, so the entries must stand in Stat's order;
// the assertion below checks only their number. The keys are part of the stored names, so renaming
// one starts its count afresh.
constexpr Info kInfo[] = {
    {"play_seconds", "游戏时长"},   {"away_seconds", "离线时长"}, {"kills", "击杀妖怪"},
    {"bosses", "击败首领"},         {"challenges", "挑战成功"},   {"dungeon_1", "经验副本"},
    {"dungeon_2", "金币副本"},      {"dungeon_3", "试炼副本"},    {"dungeon_4", "进阶副本"},
    {"dungeon_5", "妖王首领"},      {"dungeon_6", "宠物副本"},    {"draws", "寻宝次数"},
    {"dice_rolls", "骰子次数"},     {"dice_net", "骰子净得钻石"}, {"videos", "观看视频"},
    {"coins_earned", "获得金币"},   {"coins_spent", "花费金币"},  {"diamonds_earned", "获得钻石"},
    {"diamonds_spent", "花费钻石"},
};
static_assert(std::size(kInfo) == static_cast<std::size_t>(Stat::Count));

// Counters may outgrow 32 bits (coins over months), so they are kept as decimal text, read back
// within a range no play reaches.
constexpr std::int64_t kMax = std::int64_t{1} << 53;

engine::Prefs& Store() {
    return Game::Current().engine().prefs();
}

// The whole text must be one number within ±kMax, otherwise it counts as 0: "12x" reads as 0, not
// 12. Negative values are let through because the dice net can fall below zero.
std::int64_t ReadNumber(const std::string& key) {
    const std::string text = Store().GetString(key, "0");
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v > kMax || v < -kMax) return 0;
    return v;
}

// Clamped to the same bound ReadNumber accepts; a total written past it would read back as 0.
void WriteNumber(const std::string& key, std::int64_t v) {
    Store().SetString(key, std::to_string(std::clamp(v, -kMax, kMax)));
}

// Reads "1,2,3;4,5,6" as two rows of three, taking at most `most` rows from the front. A field
// that is not a number ends its row there, so "1,x,3" has one field and is dropped, and reading
// goes on after the next semicolon.
std::vector<std::vector<int>> ReadRows(const std::string& key, std::size_t fields,
                                       std::size_t most) {
    std::vector<std::vector<int>> rows;
    const std::string text = Store().GetString(key, "");
    std::size_t start = 0;
    while (start < text.size() && rows.size() < most) {
        const std::size_t end = std::min(text.find(';', start), text.size());
        std::vector<int> row;
        const char* p = text.data() + start;
        const char* last = text.data() + end;
        while (p < last) {
            int v = 0;
            const auto [next, ec] = std::from_chars(p, last, v);
            if (ec != std::errc()) break;
            row.push_back(v);
            p = next;
            if (p < last && *p == ',')
                ++p;
            else
                break;
        }
        // Callers index the fields without checking, so a row of any other length must not get
        // through.
        if (row.size() == fields) rows.push_back(std::move(row));
        start = end + 1;
    }
    return rows;
}

void WriteRows(const std::string& key, const std::vector<std::vector<int>>& rows) {
    std::string text;
    for (const auto& row : rows) {
        if (!text.empty()) text += ';';
        for (std::size_t i = 0; i < row.size(); ++i)
            text += (i ? "," : "") + std::to_string(row[i]);
    }
    Store().SetString(key, text);
}

}  // namespace

Stats& Stats::Instance() {
    return Game::Current().Get<Stats>();
}

const char* Stats::Key(Stat s) {
    return kInfo[static_cast<int>(s)].key;
}
const char* Stats::Label(Stat s) {
    return kInfo[static_cast<int>(s)].label;
}

// Relies on the six dungeon entries standing together in Stat: id 1 gives DungeonExp and id 6,
// five further on, DungeonPet. Count is harmless to pass on, as Add ignores it and the readers
// return 0.
Stat Stats::Dungeon(int actId) {
    if (actId < 1 || actId > 6) return Stat::Count;
    return static_cast<Stat>(static_cast<int>(Stat::DungeonExp) + actId - 1);
}

int Stats::TodayDate() const {
    const auto& model = GameModel::Instance();
    if (model.serverTime == 0) return 0;
    const DateTime d = model.GetNowDateTime();
    return d.year * 10000 + d.month * 100 + d.day;
}

void Stats::MarkSince() {
    if (Store().HasKey("stat_since")) return;
    // With no trusted date nothing is written, so a later count can still set the true one.
    if (const int today = TodayDate()) Store().SetInt("stat_since", today);
}

void Stats::Add(Stat s, std::int64_t n) {
    if (s == Stat::Count || n == 0) return;
    MarkSince();
    const std::string key = std::string("stat_") + Key(s);
    WriteNumber(key, ReadNumber(key) + n);
    const int today = TodayDate();
    if (!today) return;
    auto& store = Store();
    // The old figures must go before today's is read below, or the new day would build on them.
    // Any differing date clears them, an earlier one too.
    if (store.GetInt("stat_today", 0) != today) {
        // A new day: yesterday's figures go.
        for (int i = 0; i < static_cast<int>(Stat::Count); ++i)
            store.DeleteKey(std::string("stat_today_") + Key(static_cast<Stat>(i)));
        store.SetInt("stat_today", today);
    }
    const std::string todayKey = std::string("stat_today_") + Key(s);
    WriteNumber(todayKey, ReadNumber(todayKey) + n);
}

std::int64_t Stats::Lifetime(Stat s) const {
    return s == Stat::Count ? 0 : ReadNumber(std::string("stat_") + Key(s));
}

std::int64_t Stats::Today(Stat s) const {
    const int today = TodayDate();
    // Until the first count of a new day the stored figures are still the previous day's, so they
    // are hidden here by their date.
    if (s == Stat::Count || !today || Store().GetInt("stat_today", 0) != today) return 0;
    return ReadNumber(std::string("stat_today_") + Key(s));
}

void Stats::AddPlayTime(float seconds) {
    // Written as a negation so that NaN is turned away too; once added, it would stay in
    // playPending_ for good.
    if (!(seconds > 0)) return;
    playPending_ += seconds;
    if (playPending_ < 60) return;
    // The fraction is carried over: 60.4 gathered seconds write 60 and leave 0.4.
    const auto whole = static_cast<std::int64_t>(playPending_);
    playPending_ -= static_cast<float>(whole);
    Add(Stat::PlaySeconds, whole);
    NoteProgress();
}

std::string Stats::SinceText() const {
    const int since = Store().GetInt("stat_since", 0);
    if (since <= 0) return "自今日起统计";
    // 20261225 splits into 2026, 12 and 25.
    return Format("自{0}年{1}月{2}日起统计", since / 10000, since / 100 % 100, since % 100);
}

void Stats::AddOffline(const OfflinePayment& p) {
    MarkSince();
    auto rows = ReadRows("stat_offline", 5, kOfflineKept);
    // The newest goes in front, so the resize drops the oldest payment.
    rows.insert(rows.begin(), {p.when, p.seconds, p.experience, p.coins, p.buffSeconds});
    if (rows.size() > kOfflineKept) rows.resize(kOfflineKept);
    WriteRows("stat_offline", rows);
}

std::vector<Stats::OfflinePayment> Stats::Offline() const {
    std::vector<OfflinePayment> out;
    for (const auto& r : ReadRows("stat_offline", 5, kOfflineKept))
        out.push_back({r[0], r[1], r[2], r[3], r[4]});
    return out;
}

void Stats::NoteProgress() {
    const int today = TodayDate();
    if (!today) return;
    const auto& model = GameModel::Instance();
    auto rows = ReadRows("stat_history", 3, kDaysKept);
    // Today's row is replaced, so each day keeps its latest level and chapter. Looking at the last
    // row is enough because new days are added at the end.
    if (!rows.empty() && rows.back()[0] == today) rows.pop_back();
    rows.push_back({today, model.lev, model.layer});
    if (rows.size() > kDaysKept) rows.erase(rows.begin(), rows.end() - kDaysKept);
    WriteRows("stat_history", rows);
}

std::vector<Stats::Day> Stats::History() const {
    std::vector<Day> out;
    for (const auto& r : ReadRows("stat_history", 3, kDaysKept)) out.push_back({r[0], r[1], r[2]});
    return out;
}
