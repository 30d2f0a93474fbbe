/*
 * Finds events by comparing a new snapshot of the record with the last one. Once a time is known,
 * Check stores each snapshot even when nothing may be shown, so an event that passes with the game
 * in front or the switch off is not told later. Tell applies the switch, the focus test and the
 * hourly limit, and makes the notifier on first need.
 */
#include "services/DesktopNotices.h"

#include <algorithm>

#include "activities/BuffView.h"
#include "core/Game.h"
#include "model/GameModel.h"

namespace {

struct Text {
    const char* kind;
    const char* body;
};
constexpr Text kTexts[] = {
    {"daily", "新的一天开始了，副本与骰子的次数已刷新，快回来挑战吧！"},
    {"claim", "钻石已可领取，快回来领取吧！"},
    {"buff", "双倍经验已结束，回来看视频可再领取。"},
    {"away", "离线收益已满24小时，快回来领取吧！"},
};

int DayOf(const DateTime& d) {
    return d.year * 10000 + d.month * 100 + d.day;
}

int SecondsToMidnight(const DateTime& d) {
    // From 1 to 86400: 23:59:30 gives 30, and midnight itself gives a full day, not 0.
    return 86400 - (d.hour * 3600 + d.minute * 60 + d.second);
}

}  // namespace

DesktopNotices& DesktopNotices::Instance() {
    return Game::Current().Get<DesktopNotices>();
}

bool DesktopNotices::InBackground() const {
    auto& engine = Game::Current().engine();
    return engine.paused() || !engine.platform().WindowFocused();
}

double DesktopNotices::Check() {
    const auto& model = GameModel::Instance();
    if (model.serverTime == 0) return 60;  // no trusted time yet: nothing can be told
    const int now = model.GetDateTimeStamp();
    const DateTime date = model.GetNowDateTime();
    const int cd = model.GetMoneyCdTime();
    const int buff = model.GetBuffTime();
    const bool background = InBackground();

    Seen next;
    next.day = DayOf(date);
    next.claimCooling = cd > 0;
    next.buffOn = buff > 0;
    // Keeps the time the absence began across checks; coming back to the front clears it, and the
    // line below then clears awayTold for the next absence.
    next.backgroundSince = background ? (seen_.backgroundSince ? seen_.backgroundSince : now) : 0;
    next.awayTold = background && seen_.awayTold;
    // The first check has nothing to compare with and only records; otherwise the empty snapshot's
    // day 0 would look like a new day.
    if (started_) {
        if (next.day != seen_.day) Tell("daily", now);
        if (seen_.claimCooling && !next.claimCooling) Tell("claim", now);
        if (seen_.buffOn && !next.buffOn) Tell("buff", now);
        if (background && !next.awayTold && now - next.backgroundSince >= BuffView::maxTime) {
            Tell("away", now);
            next.awayTold = true;
        }
    }
    started_ = true;
    seen_ = next;

    if (notifier_ && notifier_->TakeClicked()) Game::Current().engine().platform().RaiseWindow();

    int due = SecondsToMidnight(date);
    if (cd > 0) due = std::min(due, cd);
    if (buff > 0) due = std::min(due, buff);
    if (background && !next.awayTold)
        due = std::min(due, BuffView::maxTime - (now - next.backgroundSince));
    // The nearest deadline, held between 1 and 60 seconds: with a claim due in 25 and a buff in
    // 400 the answer is 25. The upper bound makes sure changes without a deadline are noticed
    // within a minute.
    return std::clamp(due, 1, 60);
}

void DesktopNotices::Tell(const std::string& kind, int now) {
    if (!enabled_ || !InBackground()) return;
    if (const auto it = lastTold_.find(kind);
        it != lastTold_.end() && now - it->second < kMinSecondsApart)
        return;
    auto& log = Game::Current().engine().log();
    if (!notifier_) {
        std::string error = "no notification backend";
        if (factory_) notifier_ = factory_(error);
        if (!notifier_) {
            if (!unavailableLogged_) log.Info("desktop notifications: " + error);
            unavailableLogged_ = true;
            return;
        }
    }
    const auto text = std::find_if(std::begin(kTexts), std::end(kTexts),
                                   [&kind](const Text& t) { return kind == t.kind; });
    if (text == std::end(kTexts)) return;
    // Noted before Show, so an attempt the desktop turns down also uses up the hour for its kind.
    lastTold_[kind] = now;
    if (!notifier_->Show({kind, "除妖挂机", text->body}) && !unavailableLogged_) {
        log.Info("desktop notifications: the desktop has no notification service");
        unavailableLogged_ = true;
    }
}
