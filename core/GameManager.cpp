#include "core/GameManager.h"

#include <algorithm>

#include "core/AdReward.h"
#include "core/AlertView.h"
#include "core/BaseView.h"
#include "core/Format.h"
#include "core/Game.h"
#include "core/GameStatics.h"
#include "core/Notices.h"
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
    auto& seams = Game::Current().seams();
    Callback start = Callback::Bind(*this, &GameManager::StartPlay);
    if (seams.showStory)
        seams.showStory(start);
    else
        start();
}

void GameManager::StartPlay() {
    auto& seams = Game::Current().seams();
    if (seams.initData) seams.initData();
    if (seams.calculateFight) seams.calculateFight();
    OpenView("BottomUI");
    OpenView("MainUI");
    if (engine::Node* model = InstantiateModel("player"); model && seams.addPlayer)
        if (HeroActor* hero = seams.addPlayer(*model)) player = hero->handle<HeroActor>();
    if (seams.applySound) seams.applySound();
    EnterScene(SceneType::HangUp);
    if (seams.loadRewardAd) seams.loadRewardAd();
    AddTimer(Callback::Bind(*this, &GameManager::OpenOffLineExpView), 0.01f, 1);
    AddTimer(Callback::Bound(*this,
                             [] {
                                 if (auto& s = Game::Current().seams(); s.saveLastLogin)
                                     s.saveLastLogin();
                             }),
             1.0f, -1);
}

void GameManager::Update(float deltaTime) {
    PayAdReward();
    StepTimers(deltaTime);
    if (monsterList.empty()) StepWave();
    SendIdleHero();
}

void GameManager::PayAdReward() {
    auto& ads = AdReward::Instance();
    if (!ads.isCallback) return;
    ads.isCallback = false;
    if (!ads.awardAdsCallback) return;
    Callback reward = std::move(ads.awardAdsCallback);
    ads.awardAdsCallback = Callback();
    reward();
    auto& prefs = engine().prefs();
    prefs.SetInt("adsNumber", prefs.GetInt("adsNumber", 0) + 1);
}

void GameManager::StepTimers(float deltaTime) {
    // Backwards: a timer added by a callback first advances next frame, and removing the
    // current entry leaves those still to visit in place.
    for (std::size_t i = timerList.size(); i-- > 0;) {
        if (i >= timerList.size()) continue;  // a callback removed several timers
        std::shared_ptr<Timer> t = timerList[i];
        if (t->IsEnd())
            timerList.erase(timerList.begin() + static_cast<std::ptrdiff_t>(i));
        else
            t->Update(deltaTime);
    }
}

void GameManager::StepWave() {
    auto& seams = Game::Current().seams();
    if (!seams.waves) return;
    const SceneType id = seams.waves->CurrentScene();
    if (id == SceneType::Empty) return;
    if (id == SceneType::HangUp || !seams.waves->WaveDone()) {
        SpawnMonster(id);
        return;
    }
    if (id == SceneType::Chall) {
        const int layer = seams.nextLayer ? seams.nextLayer() : 0;
        if (seams.challengeWon) seams.challengeWon();
        ShowAlert(Format("恭喜您挑战成功，已进入第<color=#00FF00>{0}章</color>", layer));
        EnterScene(SceneType::HangUp);
        return;
    }
    if (viewDic.count("ResultView")) return;
    OpenView("ResultView");
    if (seams.openResult) seams.openResult(id);
    if (HeroActor* hero = player.get()) hero->PlayAction("idle");
}

void GameManager::SpawnMonster(SceneType sceneId) {
    auto& seams = Game::Current().seams();
    if (!seams.monsterModelName || !seams.addMonster) return;
    engine::Node* model = InstantiateModel(seams.monsterModelName(sceneId));
    if (!model) return;
    SceneActor* monster = seams.addMonster(*model);
    if (!monster) return;
    const auto [x, z] = seams.waves->GetNextPos();
    monster->SetPos(x, z);
    monsterList.push_back(monster->handle<SceneActor>());
}

void GameManager::SendIdleHero() {
    HeroActor* hero = player.get();
    if (!hero || hero->HasTarget() || monsterList.empty()) return;
    hero->Kill(monsterList.front());
}

void GameManager::EnterScene(SceneType sceneId) {
    auto& seams = Game::Current().seams();
    if (seams.healHero) seams.healHero();
    if (viewDic.count("MainUI")) {
        Notices::Instance().SetMyHp(1);
        Notices::Instance().SetOtherHp(1);
    }
    for (std::size_t i = monsterList.size(); i-- > 0;)
        if (i < monsterList.size()) RemoveMonster(monsterList[i].get());
    if (SceneWaves* scene = seams.waves) {
        scene->EnterScene(sceneId);
        const auto [x, z] = scene->GetBornPos();
        if (HeroActor* hero = player.get()) hero->SetPos(x, z);
        if (sceneId != SceneType::HangUp)
            Notices::Instance().ShowTips(Format("已进入{0}", scene->GetSceneName()));
    }
    RefreshHud();
}

void GameManager::RemoveMonster(SceneActor* monster) {
    // Take it out by identity; a handle whose monster is already gone is dropped as well.
    std::erase_if(monsterList, [monster](const engine::Handle<SceneActor>& h) {
        return !h || h.get() == monster;
    });
    if (monster) engine().Destroy(&monster->node());
    if (SceneWaves* scene = Game::Current().seams().waves) scene->CountKill();
    RefreshHud();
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
            engine().Destroy(node);
            return nullptr;
        }
        viewDic[name] = view->handle<BaseView>();
    }
    uiOrder += 10;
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
    for (auto& [other, h] : viewDic) {
        if (other == name || !h) continue;
        if (auto* c = h->node().GetComponent<engine::Canvas>(); c && c->sortingOrder > order)
            c->sortingOrder -= 10;
    }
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
    if (!paused && viewDic.count("BottomUI")) OpenOffLineExpView();
}

void GameManager::OpenOffLineExpView() {
    if (auto& s = Game::Current().seams(); s.openOffLineExpView) s.openOffLineExpView();
}

void GameManager::PlayAwardAds(Callback callback) {
    // Debug mode pays at once, without an advertisement.
    if (IsDebug()) {
        auto& prefs = engine().prefs();
        prefs.SetInt("adsNumber", prefs.GetInt("adsNumber", 0) + 1);
        callback();
        return;
    }
    if (auto& s = Game::Current().seams(); s.playAwardAds) s.playAwardAds(std::move(callback));
}

void GameManager::ShowAlert(const std::string& text) {
    if (auto* alert = OpenView<AlertView>("AlertView")) alert->ShowTxt(text, Callback(), false);
}
