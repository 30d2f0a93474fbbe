#include "activities/OffLineExp.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "activities/BuffView.h"
#include "battle/SceneModel.h"
#include "core/Format.h"
#include "core/Notices.h"
#include "model/GameModel.h"
#include "model/ProVo.h"

namespace offline {

namespace {

// A float payment as a 32-bit count, held at the limit (a cast of a larger float is undefined).
std::int32_t CeilClamp32(float v) {
    const float c = std::ceil(v);
    if (!(c > 0.0f)) return 0;
    if (c >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(c);
}

}  // namespace

Earnings Compute(std::int64_t away, std::int64_t lastLogin, std::int64_t buffEndTime, int layer,
                 int offlineCoin) {
    const std::int64_t c = std::min<std::int64_t>(away, BuffView::maxTime);
    // The part of the absence, counted from its start, that the buff covered.
    const std::int64_t d = std::clamp<std::int64_t>(buffEndTime - lastLogin, 0, c);
    const float ratio = static_cast<float>((c - d) + 2 * d) / static_cast<float>(BuffView::maxTime);
    // Left to right in single precision: (ratio × chapter) × 100000, never an integer product
    // that a high chapter would overflow.
    const float exp = (ratio * static_cast<float>(layer)) * 100000.0f;
    const float coins = ratio * static_cast<float>(offlineCoin);
    return {CeilClamp32(exp), CeilClamp32(coins)};
}

std::string AlertText(std::int64_t t, const Earnings& e) {
    const std::string exp = ProVo::ShowValue(static_cast<float>(e.exp));
    const std::string coins = ProVo::ShowValue(static_cast<float>(e.coins));
    const long long s = t;
    if (t > 3600)
        return Format(
            "离线时长：<color=#00FF00>{0}小时{1}分{2}秒</color>\n累计获得经验：<color=#FFFF00>{3}</"
            "color>\n累计获得金币：<color=#FFFF00>{4}</color>",
            s / 3600, s % 3600 / 60, s % 60, exp, coins);
    return Format(
        "离线时长：<color=#00FF00>{0}分{1}秒</color>\n累计获得经验：<color=#FFFF00>{2}</"
        "color>\n累计获得金币：<color=#FFFF00>{3}</color>",
        s / 60, s % 60, exp, coins);
}

void OpenOffLineExpView() {
    auto& model = GameModel::Instance();
    const std::int64_t last = model.Get_LastLoginTime();
    if (SceneModel::Instance().sceneId == SceneType::Empty) return;
    if (last == 0) {  // the first run: nothing to pay, the baseline starts now
        model.Set_LastLoginTime(model.GetDateTimeStamp());
        return;
    }
    if (model.serverTime == 0) {
        Notices::Instance().ShowAlert("请求失败，无法获取离线经验，尝试重新登录", Callback(),
                                      false);
        return;
    }
    const int now = model.GetDateTimeStamp();
    const std::int64_t t = static_cast<std::int64_t>(now) - last;
    // The baseline moves with the payment, not a second later: a start that ends at once
    // cannot be paid again for the same absence. It never moves back (see Set_LastLoginTime).
    model.Set_LastLoginTime(now);
    if (t < kMinAwaySeconds) return;
    const Earnings e = Compute(t, last, model.buffEndTime, model.layer, model.offlineCoin());
    model.Add_Exp(e.exp);
    model.Add_Coin(e.coins);
    Notices::Instance().ShowAlert(AlertText(t, e), Callback(), false);
}

}  // namespace offline
