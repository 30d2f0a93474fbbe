/*
 * Runs the fight's flow: spawns monsters until a scene's quota is met, then ends the scene with a
 * result or a new chapter. The hero and monsters are held by handles, which turn empty when their
 * object is gone. Kills are counted in SceneModel through RemoveMonster, and StepWave reads that
 * count to choose between spawning and finishing.
 */
#include "battle/Waves.h"

#include "battle/Actors.h"
#include "battle/FightModel.h"
#include "battle/PlayerTitle.h"
#include "battle/SceneModel.h"
#include "core/AlertView.h"
#include "core/Format.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/Notices.h"
#include "engine/Engine.h"
#include "model/GameModel.h"

Waves& Waves::Instance() {
    return Game::Current().Get<Waves>();
}

void Waves::StepWave() {
    auto& scene = SceneModel::Instance();
    const SceneType id = scene.sceneId;
    if (id == SceneType::Empty) return;
    if (id == SceneType::HangUp || !scene.WaveDone()) {
        SpawnMonster(id);
        return;
    }
    auto& gm = GameManager::Instance();
    auto& seams = Game::Current().seams();
    if (id == SceneType::Chall) {
        auto& model = GameModel::Instance();
        // The layer is raised first, so the alert below names the chapter just reached.
        model.Set_Layer(model.layer + 1);
        if (seams.challengeWon) seams.challengeWon();
        if (auto* alert = gm.OpenView<AlertView>("AlertView"))
            alert->ShowTxt(
                Format("恭喜您挑战成功，已进入第<color=#00FF00>{0}章</color>", model.layer),
                Callback(), false);
        gm.EnterScene(SceneType::HangUp);
        return;
    }
    // The scene stays finished while the result is up, so an open view means it was already
    // announced.
    if (gm.FindView("ResultView")) return;
    gm.OpenView("ResultView");
    if (seams.openResult) seams.openResult(id);
    if (Player* hero = player.get()) hero->PlayAction("idle");
}

void Waves::SpawnMonster(SceneType sceneId) {
    engine::Node* model = GameManager::Instance().InstantiateModel(Monster::GetModelName(sceneId));
    if (!model) return;
    Monster& monster = model->AddComponent<Monster>();
    const auto [x, z] = SceneModel::Instance().GetNextPos();
    monster.SetPos(x, z);
    monsterList.push_back(monster.handle<Monster>());
}

void Waves::SendIdleHero() {
    Player* hero = player.get();
    if (!hero || hero->HasTarget() || monsterList.empty()) return;
    // Monsters are appended as they spawn, so the front one has been waiting longest.
    hero->Kill(monsterList.front());
}

void Waves::EnterScene(SceneType sceneId) {
    auto& fight = FightModel::Instance();
    fight.hp = fight.hpMax;
    if (GameManager::Instance().FindView("MainUI")) {
        Notices::Instance().SetMyHp(1);
        Notices::Instance().SetOtherHp(1);
    }
    // One removal can also drop empty handles, so the index is checked again. With A, an empty
    // handle and B, removing B leaves only A; index 1 is then skipped and index 0 removes A.
    for (std::size_t i = monsterList.size(); i-- > 0;)
        if (i < monsterList.size()) RemoveMonster(monsterList[i].get());
    auto& scene = SceneModel::Instance();
    // This must follow the clearing above, as each removal counts a kill and entering sets the
    // count back to 0. It must also precede GetBornPos, which reads the new scene.
    scene.EnterScene(sceneId);
    const auto [x, z] = scene.GetBornPos();
    if (Player* hero = player.get()) hero->SetPos(x, z);
    if (sceneId != SceneType::HangUp)
        Notices::Instance().ShowTips(Format("已进入{0}", scene.GetSceneName()));
    RefreshHud();
}

void Waves::RemoveMonster(engine::Component* monster) {
    // Null is let through, so an empty handle from the list still gets pruned below.
    if (monster && !dynamic_cast<Monster*>(monster)) return;  // not a monster: nothing to remove
    // Take it out by identity; a handle whose monster is already gone is dropped as well.
    std::erase_if(monsterList, [monster](const engine::Handle<Monster>& h) {
        return !h || static_cast<engine::Component*>(h.get()) == monster;
    });
    if (monster) Game::Current().engine().Destroy(&monster->node());
    SceneModel::Instance().CountKill();
    RefreshHud();
}

Player* Waves::AddPlayer() {
    engine::Node* model = GameManager::Instance().InstantiateModel("player");
    if (!model) return nullptr;
    Player& hero = model->AddComponent<Player>();
    if (engine::Node* title = model->Find("title")) title->AddComponent<PlayerTitle>();
    player = hero.handle<Player>();
    return &hero;
}
