/*
 * Plays out the fight between hero and monster and keeps the pet near the hero. Kill sends the
 * hero to a target, Arrive starts the attack cycle, and each Attack queues a Hit that lands
 * shortly after; ActionEnd then either pays for the kill or starts the next attack and may let the
 * monster strike back. The monster carries its own health, while the hero's is in FightModel.
 * Actors can vanish between these steps, so they are held by handle and looked up anew in each.
 */
#include "battle/Actors.h"

#include <cmath>

#include "battle/FightModel.h"
#include "battle/SceneModel.h"
#include "core/Format.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/Notices.h"
#include "engine/Engine.h"
#include "engine/FollowCamera.h"
#include "engine/NavAgent.h"
#include "engine/Projection.h"
#include "engine/Shape.h"
#include "model/GameModel.h"
#include "model/ProVo.h"

namespace {

constexpr engine::Vec3 kAbove{0, 1, 0};

// Cuts the fraction off instead of rounding: 12.9 gives "12".
std::string Whole(float v) {
    return std::to_string(static_cast<long long>(v));
}

void TurnTowards(engine::Node& who, engine::Vec3 point) {
    const engine::Vec3 d = point - who.position();
    // Straight above, below or on the spot there is no direction to face, so the rotation stays.
    if (d.x == 0 && d.z == 0) return;
    who.SetRotation(engine::Quat::LookYaw(d));
}

}  // namespace

// ---- Player ----

void Player::Awake() {
    SetUp();
    PlayAction("idle");
    GameManager::Instance().AddTimer(Callback::Bind(*this, &Player::UpdatePet), 0.5f, -1);
    // The main camera keeps to the hero after every update of the frame.
    if (engine::Camera* cam = engine::FindMainCamera(engine())) {
        // A follow component already on the camera is reused and only given the new target, so a
        // hero made again does not add a second one.
        auto* follow = cam->node().GetComponent<engine::FollowCamera>();
        if (!follow) follow = &cam->node().AddComponent<engine::FollowCamera>();
        follow->target = node().handle();
    }
}

void Player::OnDestroy() {
    // The pet is a node of its own, made in UpdatePet, so the hero takes it along explicitly.
    if (Pet* p = pet.get()) engine().Destroy(&p->node());
}

bool Player::HasTarget() const {
    return static_cast<bool>(target);
}

// Replaces the current target even when the new handle is dead; then the hero simply does not set
// out.
void Player::Kill(engine::Handle<Monster> monster) {
    target = std::move(monster);
    Monster* m = target.get();
    if (!m) return;
    TurnTowards(m->node(), position());
    Move(m->position(), Callback::Bind(*this, &Player::Arrive), 2);
}

// The target may have died on the way. The attack is still played, but Hit and ActionEnd find no
// monster and the cycle ends there.
void Player::Arrive() {
    Monster* m = target.get();
    if (m) Notices::Instance().SetOtherHp(m->hp / m->hpMax);
    if (m) TurnTowards(node(), m->position());
    attackTimes = 0;
    Attack("attack");
}

void Player::Attack(const std::string& name) {
    PlayAction(name);
    actionTime = name == "attack" ? 1.5f : 0.5f;
    // Remembers whom this swing was aimed at. Hit comes 0.3 seconds later and is dropped if the
    // target has changed by then, so a new monster does not take the old one's blow.
    effectTarget = target;
    GameManager::Instance().AddTimer(Callback::Bind(*this, &Player::Hit), 0.3f, 1);
}

void Player::Hit() {
    Monster* m = target.get();
    if (!m || !(effectTarget == target)) return;
    m->PlayEffect();
    auto& fight = FightModel::Instance();
    const float a = fight.GetPlayerAttack();
    std::string text;
    // A crit takes twice the attack, but the number shown is cut to a whole before doubling: an
    // attack of 10.7 takes 21.4 and shows 20. Health may fall below zero here; the kill is decided
    // in ActionEnd.
    if (fight.GetPlayerCrit()) {
        m->hp -= a + a;
        text = "暴击" + std::to_string(static_cast<long long>(a) * 2);
    } else {
        m->hp -= a;
        text = Whole(a);
    }
    auto& notices = Notices::Instance();
    notices.ShowHpTxt1(m->position() + kAbove, text);
    notices.SetOtherHp(m->hp / m->hpMax);
    notices.PlayAttack();
}

void Player::ActionEnd(const std::string& name) {
    Monster* m = target.get();
    if (!m) return;
    // Checked before the action's name, so a dead monster is paid for and removed whichever action
    // has just ended, and no further attack starts.
    if (m->hp <= 0) {
        GameManager::Instance().RemoveMonster(m);
        ShowDropExp();
        return;
    }
    if (name.find("attack") == std::string::npos) return;
    if (name == "attack")
        Attack("attack2");
    else if (name == "attack2")
        Attack("attack3");
    else if (name == "attack3")
        Attack("attack4");
    else
        Attack("attack");
    attackTimes += 1;
    // In Chall the answer is regular, after the third, sixth and ninth attack since Arrive reset
    // the count; elsewhere each finished attack draws a number, and 51 or more lets the monster
    // strike.
    const bool strikes = SceneModel::Instance().sceneId == SceneType::Chall
                             ? attackTimes % 3 == 0
                             : engine().random().Range(0, 100) >= 51;
    if (strikes)
        if (Monster* t = target.get()) t->AttackPlayer(*this);
}

void Player::ShowDropExp() {
    auto& model = GameModel::Instance();
    const SceneType id = SceneModel::Instance().sceneId;
    // The reward for scenes not named below: activity experience and no coins.
    int exp = model.activityOneExp();
    int coin = 0;
    if (id == SceneType::HangUp) {
        exp = model.oneExp();
        coin = model.oneCoin();
    } else if (id == SceneType::Exp) {
        exp = model.activityExpOneExp();
    }
    // Doubled before both the payment and the text, so they agree: 30 experience and 4 coins
    // become 60 and 8.
    if (model.GetBuffTime() > 0) {
        exp *= 2;
        coin *= 2;
    }
    Game::Current().Get<BattleStats>().kills += 1;
    model.Add_Exp(exp);
    std::string text = Format("经验 +{0}", ProVo::ShowValue(static_cast<float>(exp)));
    if (coin >= 1) {
        model.Add_Coin(coin);
        text += Format("  金币 +{0}", ProVo::ShowValue(static_cast<float>(coin)));
    }
    Notices::Instance().ShowSystemTips(text);
}

void Player::UpdatePet() {
    auto& model = GameModel::Instance();
    Pet* p = pet.get();
    if (model.pet_followId != 0) {
        // A new pet is only created in this call; it is placed or moved from the next one on.
        if (!p && model.pet_followId >= 1) {
            if (engine::Node* n = GameManager::Instance().InstantiateModel("Pet"))
                pet = n->AddComponent<Pet>().handle<Pet>();
            return;
        }
        if (!p) return;
        p->PlayAction("idle");
        const engine::Vec3 hero = position();
        const float d = engine::Vec3::Distance(p->position(), hero);
        // Beyond 6 units the pet jumps to 1.5 beside the hero, between 2 and 6 it walks after him,
        // and closer it stands idle.
        if (d > 6)
            p->SetPos(hero.x + 1.5f, hero.z);
        else if (d > 2)
            p->Move(hero, Callback([] {}), 1.5f);
        return;
    }
    if (p) {
        engine().DestroyAtEndOfFrame(&p->node());
        // The node lives until the end of the frame, so the handle is let go now and the pet is
        // not handled again.
        pet.reset();
    }
}

// ---- Monster ----

const std::array<const char*, 5> Monster::bossModelName = {"model1", "model2", "model3", "model4",
                                                           "model5"};

std::string Monster::GetModelName(SceneType sceneId) {
    const int layer = GameModel::Instance().layer;
    // The double remainder keeps the index in 0 to 4 for negative numbers too. Layer 7 gives
    // model2 for Boss and model3 for Chall; layer 0 gives Boss index -1, which becomes 4, model5.
    auto at = [](int i) {
        return std::string(bossModelName[static_cast<std::size_t>((i % 5 + 5) % 5)]);
    };
    if (sceneId == SceneType::Boss) return at(layer - 1);
    if (sceneId == SceneType::Chall) return at(layer);
    return "model";
}

void Monster::Awake() {
    // Set up when spawned, so that the hero, who is sent to it in the same frame, reads its
    // health.
    SetUp();
    PlayAction("idle");
    // Health depends on the current scene and layer, so SceneModel must already name the scene
    // when a monster is spawned.
    hpMax = hp = FightModel::Instance().GetMonsterHp();
    // The hero may stand right in front of it on the camera's line: shown through him.
    if (!node().GetComponent<engine::Silhouette>()) node().AddComponent<engine::Silhouette>();
}

void Monster::OnDestroy() {
    // A strike still waiting is cancelled together with its monster.
    GameManager::Instance().RemoveTimer(timer);
}

void Monster::AttackPlayer(Player& player) {
    PlayAction("attack");
    actionTime = 1;
    // The strike lands half a second later, when the hero may be gone, so it keeps a handle and
    // not the reference.
    engine::Handle<Player> who = player.handle<Player>();
    timer = GameManager::Instance().AddTimer(Callback::Bound(*this, [this, who] { Strike(who); }),
                                             0.5f, 1);
}

void Monster::Strike(const engine::Handle<Player>& who) {
    Player* hero = who.get();
    auto& fight = FightModel::Instance();
    auto& notices = Notices::Instance();
    if (fight.GetPlayerDodge()) {
        if (hero) notices.ShowHpTxt2(hero->position() + kAbove, "闪避");
        return;
    }
    const float a = fight.GetMonsterAttack();
    // An attack of exactly 1, which GetMonsterAttack gives outside Chall and Boss, shows its
    // number but takes no health.
    if (a > 1) {
        fight.hp -= a;
        notices.SetMyHp(fight.hp / fight.hpMax);
        if (fight.hp <= 0) {
            notices.ShowAlert("很遗憾，挑战失败了！", Callback(), false);
            GameManager::Instance().EnterScene(SceneType::HangUp);
        }
    }
    if (hero) notices.ShowHpTxt2(hero->position() + kAbove, Whole(a));
}
