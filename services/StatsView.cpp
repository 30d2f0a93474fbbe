/*
 * Fills a four-tab statistics view with text and a bar chart built from the player's records.
 * Opening the view or pressing a tab goes through SelectTab, which stores the clamped tab index,
 * shows the matching page and then calls Refresh. Refresh reads the models again and rebuilds just
 * the page on show, so a page is brought up to date when it is selected and does not follow
 * changes while it stays open. The text builders are static and touch no widgets, which lets them
 * be called without a view. Bound widgets are checked for null before use.
 */
#include "services/StatsView.h"

#include <algorithm>
#include <ctime>
#include <functional>

#include "battle/FightBreakdown.h"
#include "battle/FightModel.h"
#include "core/Format.h"
#include "core/Game.h"
#include "model/Stats.h"

namespace {

// The order is the tab index: Refresh decides what to fill by the same numbers, so moving an entry
// here means moving its branch there.
constexpr const char* kPages[StatsView::kTabs] = {"pageFigures", "pageOffline", "pagePower",
                                                  "pageGrowth"};

// Negative dice results already carry their minus from to_string; only a gain needs its sign
// added, and zero stays bare.
std::string Figure(Stat s, std::int64_t v) {
    if (s == Stat::PlaySeconds || s == Stat::AwaySeconds) return StatsView::Duration(v);
    if (s == Stat::DiceNet && v > 0) return "+" + std::to_string(v);
    return std::to_string(v);
}

// Runs through the Stat values from 0 up to Count, so columns built from different cells have the
// same rows in the same order and line up side by side. This needs the enum to stay contiguous
// with Count last.
std::string Column(const std::function<std::string(Stat)>& cell) {
    std::string out;
    for (int i = 0; i < static_cast<int>(Stat::Count); ++i) {
        if (i) out += "\n";
        out += cell(static_cast<Stat>(i));
    }
    return out;
}

// "12-25 08:30" of trusted Unix seconds, in the device's zone as the game's dates are.
std::string When(int unix) {
    const std::time_t t = unix;
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm_mon counts from 0, hence the added 1.
    return Format("{0:00}-{1:00} {2:00}:{3:00}", tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min);
}

// DrawChart relies on y growing downwards from the chart's top: a bar of height h placed at y ends
// at y + h.
engine::Node& Box(engine::Node& parent, float x, float y, float w, float h, engine::Color c) {
    engine::Node& n = *parent.CreateChild("bar");
    n.localPosition = {x, y, 0};
    n.size = {w, h};
    n.AddComponent<engine::Image>().color = c;
    return n;
}

}  // namespace

void StatsView::Awake() {
    BaseView::Awake();
    for (int i = 0; i < kTabs; ++i) {
        pages_[i] = BindNode(kPages[i]);
        tabOn_[i] = BindNode("tabOn" + std::to_string(i));
        // The index is captured by value because the handler runs long after the loop variable is
        // gone.
        Handler("tab" + std::to_string(i), [this, i] { SelectTab(i); });
    }
    since = Bind<engine::Text>("since");
    labels = Bind<engine::Text>("labels");
    today = Bind<engine::Text>("today");
    lifetime = Bind<engine::Text>("lifetime");
    offline = Bind<engine::Text>("offline");
    powerLabels = Bind<engine::Text>("powerLabels");
    powerValues = Bind<engine::Text>("powerValues");
    chart = BindNode("chart");
    chartNote = Bind<engine::Text>("chartNote");
}

void StatsView::ShowSelf() {
    BaseView::ShowSelf();
    // Reselecting the remembered tab also refreshes it, so a reopened view shows current figures.
    SelectTab(tab_);
}

void StatsView::SelectTab(int tab) {
    tab_ = std::clamp(tab, 0, kTabs - 1);
    for (int i = 0; i < kTabs; ++i) {
        if (pages_[i]) pages_[i]->SetActive(i == tab_);
        if (tabOn_[i]) tabOn_[i]->SetActive(i == tab_);
    }
    Refresh();
}

// Seconds are cut off, not rounded: 59 gives 0 minutes, 3599 gives 59 minutes, and 3720 gives 1
// hour 02.
std::string StatsView::Duration(std::int64_t seconds) {
    if (seconds >= 3600) return Format("{0}时{1:00}分", seconds / 3600, seconds % 3600 / 60);
    return Format("{0}分", seconds / 60);
}

std::string StatsView::FigureLabels() {
    return Column([](Stat s) { return std::string(Stats::Label(s)); });
}
std::string StatsView::FigureToday() {
    return Column([](Stat s) { return Figure(s, Stats::Instance().Today(s)); });
}
std::string StatsView::FigureLifetime() {
    return Column([](Stat s) { return Figure(s, Stats::Instance().Lifetime(s)); });
}

std::string StatsView::OfflineLines() {
    const auto payments = Stats::Instance().Offline();
    if (payments.empty()) return "还没有离线收益";
    std::string out;
    for (const auto& p : payments) {
        if (!out.empty()) out += "\n";
        out += Format("{0}  离线{1}  经验+{2}  金币+{3}", When(p.when), Duration(p.seconds),
                      p.experience, p.coins);
        if (p.buffSeconds > 0)
            out += Format("  <color=#FFD75A>双倍{0}</color>", Duration(p.buffSeconds));
    }
    return out;
}

void StatsView::Refresh() {
    if (since) since->text = Stats::Instance().SinceText();
    if (tab_ == 0) {
        if (labels) labels->text = FigureLabels();
        if (today) today->text = FigureToday();
        if (lifetime) lifetime->text = FigureLifetime();
    } else if (tab_ == 1) {
        if (offline) offline->text = OfflineLines();
    } else if (tab_ == 2) {
        std::string names, values;
        // Both strings get one line per source, which keeps each name level with its points; the
        // total goes last, read from FightModel and not summed here.
        for (const auto& s : FightBreakdown()) {
            names += s.name + "\n";
            values += std::to_string(s.points) + "\n";
        }
        names += "<color=#FFD75A>战斗力</color>";
        values += Format("<color=#FFD75A>{0}</color>",
                         static_cast<long long>(FightModel::Instance().fight));
        if (powerLabels) powerLabels->text = names;
        if (powerValues) powerValues->text = values;
    } else {
        DrawChart();
    }
}

// Level as bars and chapter as marks, each on its own scale, one column a day of play.
void StatsView::DrawChart() {
    if (!chart) return;
    // The children are collected first so that the loop does not walk the child list while Destroy
    // works on it.
    std::vector<engine::Node*> old;
    for (const auto& child : chart->children()) old.push_back(child.get());
    for (engine::Node* child : old) Game::Current().engine().Destroy(child);
    const auto days = Stats::Instance().History();
    if (days.empty()) {
        if (chartNote) chartNote->text = "还没有记录";
        return;
    }
    // Starting at 1 keeps the divisions below valid when the records hold only zeros.
    int topLevel = 1, topChapter = 1;
    for (const auto& d : days) {
        topLevel = std::max(topLevel, d.level);
        topChapter = std::max(topChapter, d.chapter);
    }
    const float w = chart->size.x, h = chart->size.y;
    // Width is shared among the days kept, not the days recorded, so a short history fills the
    // left part and columns keep their width as it grows.
    const float step = w / static_cast<float>(Stats::kDaysKept);
    for (std::size_t i = 0; i < days.size(); ++i) {
        const float x = step * static_cast<float>(i);
        const float lh = h * static_cast<float>(days[i].level) / static_cast<float>(topLevel);
        // With a height of 200 and a top level of 60, level 30 gives a bar 100 high starting at y
        // 100.
        Box(*chart, x + step * 0.15f, h - lh, step * 0.7f, lh, {96, 170, 255, 255});
        const float cy =
            h - h * static_cast<float>(days[i].chapter) / static_cast<float>(topChapter);
        // The mark is 10 high and centred on cy. The top chapter has cy 0, so its mark would start
        // at -5 without the clamp. The chart must be at least 10 high for the clamp's bounds to be
        // in order.
        Box(*chart, x + step * 0.25f, std::clamp(cy - 5, 0.0f, h - 10), step * 0.5f, 10,
            {255, 200, 64, 255});
    }
    if (chartNote)
        chartNote->text = Format(
            "<color=#60AAFF>■</color> 等级（最高{0}）  <color=#FFC840>■</color> 章节（最高{1}）  "
            "共{2}天",
            topLevel, topChapter, static_cast<int>(days.size()));
}
