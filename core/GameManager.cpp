/*
 * Drives the game from one Update: a due ad reward is paid, the timers step, then the battle is
 * asked for its wave and its hero. Open panels are kept by name in viewDic; OpenView stacks them
 * by uiOrder and hands each a close function that leads back to CloseView. Ads, start-up and the
 * battle are reached through Game's seams, and a call whose seam is unset does nothing.
 */
#include "core/GameManager.h"

#include <algorithm>

#include "core/AdReward.h"
#include "core/BaseView.h"
#include "core/Game.h"
#include "core/GameStatics.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"

GameManager& GameManager::Instance() {
    return Game::Current().manager();
}

bool& GameManager::IsDebug() {
    return Game::Current().Get<GameStatics>().isDebug;
}

void GameManager::Awake() {
    UIRoot = &engine().uiRoot();
    engine().platform().SetSleepTimeout(-1);
}

// Once before the first frame.
void GameManager::Start() {
    LaunchGame();
}

void GameManager::LaunchGame() {
    OpenView("CreateView");
    if (auto& s = Game::Current().seams(); s.requestAdConfig) s.requestAdConfig();
}

void GameManager::EnterGame() {
    if (auto& s = Game::Current().seams(); s.enterGame) s.enterGame();
}

// The four steps of a frame, in this order.
void GameManager::Update(float deltaTime) {
    PayAdReward();
    StepTimers(deltaTime);
    WaveStep* waves = Game::Current().seams().waves;
    // With no battle registered, the frame ends after the timers.
    if (!waves) return;
    if (!waves->HasLiveMonster()) waves->StepWave();
    waves->SendIdleHero();
}

void GameManager::PayAdReward() {
    auto& ads = AdReward::Instance();
    if (!ads.isCallback) return;
    // The flag is cleared and the callback moved out before the call, so a reward that sets up
    // another one is not overwritten afterwards. A flag with no callback is used up without being
    // counted.
    ads.isCallback = false;
    if (!ads.awardAdsCallback) return;
    Callback reward = std::move(ads.awardAdsCallback);
    ads.awardAdsCallback = Callback();
    reward();
    AdReward::CountAd();
}

void GameManager::StepTimers(float deltaTime) {
    // Backwards: a timer added by a callback first advances next frame, and removing the
    // current entry leaves those still to visit in place.
    for (std::size_t i = timerList.size(); i-- > 0;) {
        // For example, if the callback at index 4 removes three of five timers, indices 3 and 2 no
        // longer exist and the loop goes on at 1.
        if (i >= timerList.size()) continue;  // a callback removed several timers
        // This copy keeps the timer alive through its Update even if its callback removes it from
        // the list.
        std::shared_ptr<Timer> t = timerList[i];
        if (t->IsEnd())
            timerList.erase(timerList.begin() + static_cast<std::ptrdiff_t>(i));
        else
            t->Update(deltaTime);
    }
}

void GameManager::EnterScene(SceneType sceneId) {
    if (WaveStep* waves = Game::Current().seams().waves) waves->EnterScene(sceneId);
}

void GameManager::RemoveMonster(engine::Component* monster) {
    if (WaveStep* waves = Game::Current().seams().waves) waves->RemoveMonster(monster);
}

engine::Node* GameManager::InstantiateModel(const std::string& name) {
    return engine().resources().Instantiate("Model/" + name, nullptr);
}

BaseView* GameManager::FindView(const std::string& name) const {
    auto it = viewDic.find(name);
    return it == viewDic.end() ? nullptr : it->second.get();
}

BaseView* GameManager::OpenView(const std::string& name) {
    BaseView* view = FindView(name);
    if (!view) {
        engine::Node* node = engine().resources().Instantiate("Panel/" + name, UIRoot);
        if (!node) return nullptr;
        view = node->GetComponent<BaseView>();
        if (!view) {
            engine().log().Error("panel " + name + " has no view class");
            // The node is already in the scene under UIRoot, so it is taken out again rather than
            // left there with nothing to close it.
            engine().Destroy(node);
            return nullptr;
        }
        viewDic[name] = view->handle<BaseView>();
    }
    uiOrder += 10;
    // BaseView::CloseHandler runs this function, so a panel's close button also ends in CloseView.
    view->OpenView(name, [this, name] { CloseView(name); });
    if (auto* canvas = view->node().GetComponent<engine::Canvas>()) canvas->sortingOrder = uiOrder;
    return view;
}

void GameManager::CloseView(const std::string& name) {
    auto it = viewDic.find(name);
    if (it == viewDic.end()) return;
    uiOrder -= 10;
    BaseView* closing = it->second.get();
    const int order = closing ? closing->sortingOrder() : 0;
    // Panels above the closed one move down a step to keep the stack without gaps: with panels at
    // 10, 20 and 30, closing the one at 20 moves 30 to 20 and uiOrder to 20, so the next panel
    // opens at 30.
    for (auto& [other, h] : viewDic) {
        if (other == name || !h) continue;
        if (auto* c = h->node().GetComponent<engine::Canvas>(); c && c->sortingOrder > order)
            c->sortingOrder -= 10;
    }
    // The name is free at once, so the panel can be opened anew in the same frame, while the old
    // node lasts until the frame ends and a handler still running in it can finish.
    viewDic.erase(it);
    if (closing) engine().DestroyAtEndOfFrame(&closing->node());
}

std::shared_ptr<Timer> GameManager::AddTimer(Callback functon, float time, std::int32_t times) {
    auto t = std::make_shared<Timer>(std::move(functon), time, times);
    timerList.push_back(t);
    return t;
}

void GameManager::RemoveTimer(const std::shared_ptr<Timer>& timer) {
    if (!timer) return;
    auto it = std::find(timerList.begin(), timerList.end(), timer);
    if (it != timerList.end()) timerList.erase(it);
}

void GameManager::OnApplicationPause(bool paused) {
    // Only on resuming, and only while the BottomUI panel is registered, is the offline view asked
    // for.
    if (!paused && viewDic.count("BottomUI")) OpenOffLineExpView();
}

void GameManager::OpenOffLineExpView() {
    if (auto& s = Game::Current().seams(); s.openOffLineExpView) s.openOffLineExpView();
}

void GameManager::PlayAwardAds(Callback callback) {
    // Debug mode pays at once, without an advertisement.
    if (IsDebug()) {
        // Counted here because this path does not go through PayAdReward.
        AdReward::CountAd();
        callback();
        return;
    }
    if (auto& s = Game::Current().seams(); s.playAwardAds) s.playAwardAds(std::move(callback));
}
