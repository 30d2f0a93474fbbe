/*
 * Shows the remaining buff time and sells more of it for a rewarded video. Update reads the time
 * from the model every frame, so a purchase shows up without a refresh call.
 */
#include "activities/BuffView.h"

#include "core/Format.h"
#include "core/GameManager.h"
#include "core/Notices.h"
#include "model/GameModel.h"

void BuffView::Awake() {
    BaseView::Awake();
    timeTxt = Bind<engine::Text>("timeTxt");
    openBtn = BindNode("openBtn");
    closeBtn = BindNode("closeBtn");
    btn = BindNode("btn");
    Handler("OpenHandleer", [this] { OpenHandleer(); });
}

void BuffView::Update(float) {
    const int r = GameModel::Instance().GetBuffTime();
    // At exactly maxTime the sale is already closed: openBtn and closeBtn give way to btn.
    const bool canBuy = r < maxTime;
    if (openBtn) openBtn->SetActive(canBuy);
    if (closeBtn) closeBtn->SetActive(canBuy);
    if (btn) btn->SetActive(!canBuy);
    if (timeTxt) timeTxt->text = Format("双倍剩余时间：<color=#00FF00>{0}</color>", GetTimeStr(r));
}

// Leading units that are zero are dropped: 3725 gives 01, 02 and 05 for hours, minutes and
// seconds, 125 gives 02 and 05, and 45 just the seconds.
std::string BuffView::GetTimeStr(int time) {
    if (time >= 3600)
        return Format("{0:00}时{1:00}分{2:00}秒", time / 3600, time % 3600 / 60, time % 60);
    if (time >= 60) return Format("{0:00}分{1:00}秒", time / 60, time % 60);
    return Format("{0:00}秒", time);
}

void BuffView::OpenHandleer() {
    // Paid by the frame loop once the video completes, whether or not this panel is still open.
    GameManager::Instance().PlayAwardAds([] {
        GameModel::Instance().OpenBuff();
        Notices::Instance().ShowTips("双倍时间已增加");
    });
}
