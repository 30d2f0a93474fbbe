/*
 * Checks a typed gift code, pays its reward and records it in the prefs. The debug code is tried
 * first, then the record of codes already used, then the numeric codes, and last the promotional
 * one. Both paying branches just set record and experience, so marking and paying happen in one
 * place at the end.
 */
#include "activities/GiftView.h"

#include "activities/GiftCode.h"
#include "core/Format.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/Notices.h"
#include "engine/Engine.h"
#include "engine/Strings.h"
#include "engine/Widgets.h"
#include "model/GameModel.h"
#include "model/ProVo.h"

namespace {

constexpr const char* kTaken = "该礼包已领取，不可以重复领取";

}  // namespace

void GiftView::Awake() {
    BaseView::Awake();
    input = Bind<engine::InputField>("input");
    Handler("okBtnHandler", [this] { okBtnHandler(); });
}

void GiftView::okBtnHandler() {
    const auto& scheme = Game::Current().config().gift;
    const std::string code = engine::Trim(input ? input->text : std::string());
    // Switched on quietly, for this run only.
    if (!scheme.debugCode.empty() && code == scheme.debugCode) {
        GameManager::IsDebug() = true;
        if (input) input->SetText("");  // a secret stays off the screen
        return;
    }
    auto& prefs = engine().prefs();
    auto& notices = Notices::Instance();
    // Catches the promotional code and the player's own code on a second try. A code of the day is
    // not stored under its own text, so it passes here and is caught below.
    if (prefs.GetInt("gift_" + code, 0) == 1) {
        notices.ShowTips(kTaken);
        return;
    }
    auto& model = GameModel::Instance();
    const std::string perUser = giftcode::PerUserCode(scheme, model.userId);
    std::string record;
    int experience = 0;
    const auto n = giftcode::ReadNumber(giftcode::WithoutPrefix(code, scheme.prefix));
    // With the numeric scheme off perUser is empty, and a typed number is then treated like any
    // other text.
    if (n && !perUser.empty()) {
        // Seconds to whole days, the unit DayOf returns.
        const std::int64_t today = model.GetDateTimeStamp() / 86400;
        // The player's own code is accepted whatever day its number would stand for.
        if (!giftcode::DayInWindow(giftcode::DayOf(scheme, *n), today) && code != perUser) {
            notices.ShowTips("无效礼包码或者已过期");
            return;
        }
        // One numeric code per player, whichever it was.
        if (prefs.GetInt("gift_" + perUser, 0) == 1) {
            notices.ShowTips(kTaken);
            return;
        }
        // Day codes are filed under the player's own code as well, which is how one claim blocks
        // all the other numeric codes.
        record = perUser;
        experience = kNumericExp;
    } else {
        if (scheme.promoCode.empty() || code != scheme.promoCode) {
            notices.ShowAlert("请输入正确的礼包兑换码", Callback(), false);
            return;
        }
        record = code;
        experience = kPromoExp;
    }
    // Marked under record, not under the typed text, so the checks above find it next time.
    prefs.SetInt("gift_" + record, 1);
    model.Add_Exp(experience);
    model.Add_Money(kMoney);
    notices.ShowAlert(Format("礼包领取成功\n获得经验：<color=#FFFF00>{0}</"
                             "color>\n获得钻石：<color=#FFFF00>{1}</color>",
                             ProVo::ShowValue(static_cast<float>(experience)),
                             ProVo::ShowValue(static_cast<float>(kMoney))),
                      Callback(), false);
    CloseHandler();
}
