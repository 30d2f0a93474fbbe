#include "model/GameModel.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <string_view>

#include "core/Format.h"
#include "core/Game.h"
#include "core/GameStatics.h"
#include "model/Ranges.h"
#include "model/Stats.h"

namespace {

constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kIntMin = std::numeric_limits<std::int32_t>::min();

// A currency's real change (after its limits) into the statistics' earned or spent.
void CountChange(Stat earned, Stat spent, std::int32_t before, std::int32_t after) {
    if (after > before) Stats::Instance().Add(earned, static_cast<std::int64_t>(after) - before);
    if (after < before) Stats::Instance().Add(spent, static_cast<std::int64_t>(before) - after);
}

engine::Prefs& Store() {
    return Game::Current().engine().prefs();
}

void SetHudUpdate() {
    auto& statics = Game::Current().Get<GameStatics>();
    statics.gameUpdate = true;
    ++statics.recordChanges;
}

void CalculateFight() {
    if (auto& f = Game::Current().seams().calculateFight; f) f();
}

// Totals are taken in 64 bits and brought back into the stored 32-bit range, so that a large
// gain stops at the maximum instead of wrapping round.
// A float payment as a 32-bit count, held at the limit (a cast of a larger float is undefined).
std::int32_t FloorClamp32(float v) {
    const float f = std::floor(v);
    if (!(f > static_cast<float>(kIntMin))) return static_cast<std::int32_t>(kIntMin);
    if (f >= static_cast<float>(kIntMax)) return static_cast<std::int32_t>(kIntMax);
    return static_cast<std::int32_t>(f);
}

std::int32_t Clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp(v, kIntMin, kIntMax));
}

// A stored value no play can make (edited by hand, or damaged) is read as the nearest one play
// can: a level or chapter below 1 as 1, a negative count as none, a chapter past its range as
// the last one.
int Within(engine::Prefs& prefs, const char* key, int fallback, ValueRange range) {
    return range.Clamp(prefs.GetInt(key, fallback));
}

// The part of the "goods" text play can have written: whole pieces up to the longest list.
std::string_view GoodsTextInReach(std::string_view goods) {
    if (goods.size() <= ranges::kMaxGoodsTextBytes) return goods;
    const auto cut = goods.substr(0, ranges::kMaxGoodsTextBytes + 1).rfind('_');
    return cut == std::string_view::npos ? std::string_view{} : goods.substr(0, cut);
}

std::string NumKey(int id) {
    return std::to_string(id) + "_num";
}

// A piece of the "goods" text as a 32-bit decimal id: optional blanks and sign around digits.
bool ParseId(std::string_view piece, int& out) {
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!piece.empty() && blank(piece.front())) piece.remove_prefix(1);
    while (!piece.empty() && blank(piece.back())) piece.remove_suffix(1);
    const bool plus = !piece.empty() && piece.front() == '+';
    if (plus) piece.remove_prefix(1);
    if (piece.empty() || piece.front() == '+' || (plus && piece.front() == '-')) return false;
    auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), out);
    return ec == std::errc{} && ptr == piece.data() + piece.size();
}

std::string JoinIds(const std::vector<std::shared_ptr<GoodsInfo>>& list) {
    std::string out;
    for (const auto& g : list) {
        if (!out.empty()) out += '_';
        out += std::to_string(g->id);
    }
    return out;
}

}  // namespace

GameModel::GameModel() {
    InitData();
}

GameModel& GameModel::Instance() {
    return Game::Current().Get<GameModel>();
}

void GameModel::InitData() {
    auto& prefs = Store();
    userId = prefs.GetInt("userId", 0);
    if (userId == 0) {
        userId = Game::Current().engine().random().Range(10000000, 100000000);
        prefs.SetInt("userId", userId);
    }
    sound = prefs.GetInt("sound", 1) == 1;
    Set_shadow(prefs.GetInt("shadow", 1) == 1);
    money = Within(prefs, "money", 0, ranges::kCount);
    coin = Within(prefs, "coin", 0, ranges::kCount);
    layer = Within(prefs, "layer", 1, ranges::kLayer);
    lev = Within(prefs, "lev", 1, ranges::kLev);
    exp = Within(prefs, "exp", 0, ranges::kCount);
    titleId = prefs.GetInt("titleId", 0);
    buffEndTime = prefs.GetInt("buffEndTime", 0);
    moneyCdStartTime = prefs.GetInt("moneyCd", 0);
    pet_lev = Within(prefs, "pet_lev", 0, ranges::kPetLev);
    pet_exp = Within(prefs, "pet_exp", 0, ranges::kCount);
    pet_followId = prefs.GetInt("pet_followId", 0);

    equipList.clear();
    for (int id = 1001; id <= 1006; ++id) equipList.push_back(std::make_shared<GoodsInfo>(id, 0));

    goodsList.clear();
    const std::string goods = prefs.GetString("goods", "");
    // A list longer than play can make is read up to that length, so no query over it is slow.
    std::string_view rest = GoodsTextInReach(goods);
    while (goodsList.size() < ranges::kMaxGoodsKinds) {
        const auto cut = rest.find('_');
        int id = 0;
        if (ParseId(rest.substr(0, cut), id))
            goodsList.push_back(
                std::make_shared<GoodsInfo>(id, std::max(prefs.GetInt(NumKey(id), 0), 0)));
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
}

int GameModel::upLevExp() const {
    // Accumulated in single precision; high levels come out slightly off the exact formula.
    float x = static_cast<float>(lev);
    for (std::int64_t i = 0; i <= static_cast<std::int64_t>(lev) - 2; ++i) {
        x = x + static_cast<float>(i) * 0.05f;
        if (x > 178957.0f) break;  // × 12000 is already past the 32-bit range
    }
    const float need = x * 12000.0f;
    if (need >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (need <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(need);
}

int GameModel::petUpLevExp() const {
    if (pet_lev <= 1) return 20;
    if (pet_lev - 1 >= 27) return std::numeric_limits<int>::max();  // 20 × 2^27 leaves the range
    return 20 << (pet_lev - 1);
}

int GameModel::activityCoin() const {
    return FloorClamp32(getConinLayer() * 7500.0f);
}

int GameModel::offlineCoin() const {
    return FloorClamp32(getConinLayer() * 10000.0f);
}

void GameModel::Add_Lev(int value) {
    lev = ranges::kLev.Clamp(static_cast<std::int64_t>(lev) + value);
    Store().SetInt("lev", lev);
    CalculateFight();
    SetHudUpdate();
}

void GameModel::Add_Exp(int value) {
    std::int64_t total = static_cast<std::int64_t>(exp) + value;
    while (true) {
        const int need = upLevExp();
        if (total < need) break;
        total -= need;
        Add_Lev(1);
        exp = 0;
    }
    exp = Clamp32(total);
    Store().SetInt("exp", exp);
}

void GameModel::Add_PetLev(int value) {
    pet_lev = ranges::kPetLev.Clamp(static_cast<std::int64_t>(pet_lev) + value);
    Store().SetInt("pet_lev", pet_lev);
    CalculateFight();
}

void GameModel::Add_PetExp(int value) {
    std::int64_t total = static_cast<std::int64_t>(pet_exp) + value;
    while (total >= petUpLevExp()) {
        total -= petUpLevExp();
        Add_PetLev(1);
        pet_exp = 0;
    }
    pet_exp = Clamp32(total);
    Store().SetInt("pet_exp", pet_exp);
}

void GameModel::Set_PetFollowId(int id) {
    pet_followId = id;
    Store().SetInt("pet_followId", id);
}

void GameModel::Add_Money(int value) {
    const std::int32_t before = money;
    money = Clamp32(std::max<std::int64_t>(0, static_cast<std::int64_t>(money) + value));
    Store().SetInt("money", money);
    CountChange(Stat::DiamondsEarned, Stat::DiamondsSpent, before, money);
    SetHudUpdate();
}

void GameModel::Add_Coin(int value) {
    const std::int32_t before = coin;
    coin = Clamp32(std::max<std::int64_t>(0, static_cast<std::int64_t>(coin) + value));
    Store().SetInt("coin", coin);
    CountChange(Stat::CoinsEarned, Stat::CoinsSpent, before, coin);
    SetHudUpdate();
}

void GameModel::Set_Layer(int value) {
    layer = ranges::kLayer.Clamp(value);
    Store().SetInt("layer", layer);
    SetHudUpdate();
}

void GameModel::Set_TitleId(int id) {
    titleId = id;
    Store().SetInt("titleId", id);
    SetHudUpdate();
}

bool GameModel::Get_TitleIdIsOpen(int id) const {
    return Store().GetInt("open_title_" + std::to_string(id), 0) == 1;
}

void GameModel::Set_TitleIdIsOpen(int id) {
    Store().SetInt("open_title_" + std::to_string(id), 1);
}

int GameModel::Get_goodsNum(int id) const {
    for (const auto& g : goodsList)
        if (g->id == id) return g->num;
    return 0;
}

void GameModel::Add_goods(int id, int value) {
    const std::int64_t n = static_cast<std::int64_t>(Get_goodsNum(id)) + value;
    auto& prefs = Store();
    if (n <= 0) {
        prefs.SetInt(NumKey(id), 0);
        const auto last = std::find_if(goodsList.rbegin(), goodsList.rend(),
                                       [id](const auto& g) { return g->id == id; });
        if (last != goodsList.rend()) goodsList.erase(std::next(last).base());
    } else {
        const std::int32_t count = Clamp32(n);
        prefs.SetInt(NumKey(id), count);
        const auto first = std::find_if(goodsList.begin(), goodsList.end(),
                                        [id](const auto& g) { return g->id == id; });
        if (first != goodsList.end()) {
            (*first)->num = count;
            return;
        }
        auto added = std::make_shared<GoodsInfo>(id, 0);
        added->num = count;
        goodsList.push_back(std::move(added));
    }
    prefs.SetString("goods", JoinIds(goodsList));
    SetHudUpdate();
}

void GameModel::Set_sound(bool value) {
    Store().SetInt("sound", value ? 1 : 0);
    sound = value;
    if (auto& f = Game::Current().seams().soundSetEnable; f) f(value);
}

void GameModel::Set_shadow(bool value) {
    shadow = value;
    Store().SetInt("shadow", value ? 1 : 0);
    Game::Current().engine().platform().SetShadowQuality(value ? 2 : 0);
}

// ---- The trusted clock and the daily counters ----

void GameModel::SetServerTime(int time) {
    serverTime = time;
    clientStartUpTime = Game::Current().engine().clock().realtimeSinceStartup();
}

int GameModel::GetDateTimeStamp() const {
    auto& engine = Game::Current().engine();
    if (serverTime > 0) {
        const float elapsed = engine.clock().realtimeSinceStartup() - clientStartUpTime;
        const std::int64_t whole = std::isfinite(elapsed) ? static_cast<std::int64_t>(elapsed) : 0;
        return Clamp32(serverTime + whole);
    }
    // The device's local time minus the local 1970 epoch: a zone whose offset has changed since
    // 1970 shifts this away from Unix time.
    const auto& device = engine.deviceClock();
    const double now = device.NowUnix();
    const double local = now + device.UtcOffsetAt(static_cast<std::int64_t>(std::floor(now)));
    const double since = std::trunc(local - device.UtcOffsetAt(0));
    return Clamp32(static_cast<std::int64_t>(std::clamp<double>(since, kIntMin, kIntMax)));
}

DateTime GameModel::GetNowDateTime() const {
    using namespace std::chrono;
    const std::int64_t local = static_cast<std::int64_t>(GetDateTimeStamp()) +
                               Game::Current().engine().deviceClock().UtcOffsetAt(0);
    const sys_seconds t{seconds{local}};
    const sys_days day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss hms{t - day};
    return {static_cast<int>(ymd.year()),
            static_cast<int>(unsigned(ymd.month())),
            static_cast<int>(unsigned(ymd.day())),
            static_cast<int>(hms.hours().count()),
            static_cast<int>(hms.minutes().count()),
            static_cast<int>(hms.seconds().count())};
}

std::string GameModel::DailyKey(const char* pattern, int actId) const {
    const DateTime d = GetNowDateTime();
    return Format(pattern, actId, d.year, d.month, d.day);
}

int GameModel::GetActivityUseTimes(int actId) const {
    return Store().GetInt(DailyKey("act_{0}_{1}_{2}_{3}", actId), 0);
}

void GameModel::AddActivityUseTimes(int actId, int times) {
    SetHudUpdate();
    auto& prefs = Store();
    const std::string key = DailyKey("act_{0}_{1}_{2}_{3}", actId);
    prefs.SetInt(key, Clamp32(static_cast<std::int64_t>(prefs.GetInt(key, 0)) + times));
    prefs.Save();
}

int GameModel::GetActivityMaxTimes(int actId) const {
    return Store().GetInt(DailyKey("actMaxTimes_{0}_{1}_{2}_{3}", actId), actId == 0 ? 10 : 5);
}

void GameModel::AddActivityMaxTimes(int actId, int times) {
    auto& prefs = Store();
    const std::int64_t total = static_cast<std::int64_t>(GetActivityMaxTimes(actId)) + times;
    prefs.SetInt(DailyKey("actMaxTimes_{0}_{1}_{2}_{3}", actId), Clamp32(total));
    prefs.Save();
}

// One wash per call, whatever the count says: its one caller washes once.
void GameModel::AddWashTimes(int) {
    Store().SetInt("washTimes", Clamp32(static_cast<std::int64_t>(GetWashTimes()) + 1));
}

int GameModel::GetWashTimes() const {
    return Store().GetInt("washTimes", 0);
}

// Only a trusted time may become the offline-earnings baseline, and only a later one: a time
// service that was behind in one run must not make the next run pay for time already paid.
void GameModel::Set_LastLoginTime(int time) {
    if (serverTime == 0 || time <= Get_LastLoginTime()) return;
    Store().SetInt("LastLoginTime", time);
}

int GameModel::Get_LastLoginTime() const {
    return Store().GetInt("LastLoginTime", 0);
}

void GameModel::OpenBuff() {
    const std::int64_t base = GetBuffTime() <= 0 ? GetDateTimeStamp() : buffEndTime;
    buffEndTime = Clamp32(base + buffSeconds);
    Store().SetInt("buffEndTime", buffEndTime);
}

int GameModel::GetBuffTime() const {
    return Clamp32(
        std::max<std::int64_t>(0, static_cast<std::int64_t>(buffEndTime) - GetDateTimeStamp()));
}

void GameModel::SetMoneyCd() {
    moneyCdStartTime = GetDateTimeStamp();
    Store().SetInt("moneyCd", moneyCdStartTime);
}

int GameModel::GetMoneyCdTime() const {
    return Clamp32(std::max<std::int64_t>(
        0, static_cast<std::int64_t>(moneyCdStartTime) + moneyCdSeconds - GetDateTimeStamp()));
}
