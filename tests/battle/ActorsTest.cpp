/*
 * Runs the hero, monsters and pet through real frames of a whole game and checks what they do and
 * when. The fixture enters play in its constructor, so a test starts in the hang-up scene with a
 * hero under way. Enter then changes the scene and steps one frame so that the wave puts up its
 * monster, and UntilAttacking steps on to the start of the attack cycle. From that frame the tests
 * count frames or seconds and read the outcome from the shared models and the overlay's texts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battle/Actors.h"
#include "battle/FightModel.h"
#include "battle/SceneModel.h"
#include "battle/Waves.h"
#include "core/GameManager.h"
#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/NavAgent.h"
#include "engine/Widgets.h"
#include "hud/BottomUI.h"
#include "model/GameModel.h"
#include "tests/support/TestGame.h"

namespace {

class Battle : public ::testing::Test {
  protected:
    Battle() { t.EnterPlay(); }
    GameManager& gm() { return t.game().manager(); }
    Player& hero() { return *Waves::Instance().player; }
    // The pointer is borrowed from the wave's list and goes stale once the monster is removed or
    // the scene changes.
    Monster* monster() {
        auto& list = Waves::Instance().monsterList;
        return list.empty() ? nullptr : list.front().get();
    }
    // Enters the scene and steps until its first monster stands; monsters get health to spare.
    Monster& Enter(SceneType scene, float hp = 1e9f) {
        gm().EnterScene(scene);
        t.Step();
        Monster* m = monster();
        EXPECT_NE(m, nullptr);
        // Floats just below 1e9 lie 64 apart, so with the default health a loss of under 32 would
        // round away and hp would not seem to fall.
        m->hp = m->hpMax = hp;
        return *m;
    }
    // Steps until the hero stands at its target and has started the cycle.
    void UntilAttacking() {
        // At 60 frames a second the limit is ten seconds; it turns a hero who never arrives into a
        // failure instead of an endless loop.
        for (int i = 0; i < 600 && hero().actionName != "attack"; ++i) t.Step();
        ASSERT_EQ(hero().actionName, "attack");
    }
    // The text of the one flying copy of an overlay template, or "" if none flies.
    std::string Flying(const char* name) {
        // The copies hang beside their template under the same name, and the active flag tells
        // them from it. With several in flight the last child wins.
        BottomUI* ui = BottomUI::Instance();
        std::string found;
        for (const auto& c : ui->hpTxt1->parent()->children())
            if (c->name() == name && c->activeSelf())
                found = c->GetComponentInChildren<engine::Text>()->text;
        return found;
    }
    // Takes the first active copy in child order, where Flying keeps the last one it meets.
    std::string LastSystemTip() {
        BottomUI* ui = BottomUI::Instance();
        for (const auto& c : ui->tipsItem2->parent()->children())
            if (c->name() == "tipsItem2" && c->activeSelf())
                return c->GetComponentInChildren<engine::Text>()->text;
        return {};
    }
    TestGame t;
};

TEST_F(Battle, StartOfPlayMakesHeroCameraAndFirstMonster) {
    EXPECT_EQ(SceneModel::Instance().sceneId, SceneType::HangUp);
    EXPECT_GT(FightModel::Instance().fight, 0);
    ASSERT_NE(monster(), nullptr);
    EXPECT_TRUE(hero().HasTarget());
    EXPECT_EQ(monster()->hpMax, FightModel::Instance().GetMonsterHp());
    t.Step();
    t.engine().PrepareDraw();  // the camera follows for the frames that are drawn
    const engine::Node* cam = t.engine().sceneRoot().Find("MainCamera");
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->position(), (hero().position() + engine::Vec3{0, 7, 7}));
}

// The first attack lasts 90 frames and the other three 30 each, so the cycle starts again at 180.
// Each hit comes 0.3 seconds, or 18 frames, after its action starts, which puts the fourth at 150
// + 18 = 168.
TEST_F(Battle, CycleOfFourAttacksWithHitsLandingAfterPointThreeSeconds) {
    Monster& m = Enter(SceneType::Exp);
    UntilAttacking();
    // From here on: when each action starts and when each hit lands.
    std::vector<std::pair<std::string, int>> starts{{"attack", 0}};
    std::vector<int> hits;
    float hp = m.hp;
    // The extra frame leaves room for the restart to come at 181, one late, and still be recorded.
    for (int frame = 1; frame <= 60 * 3 + 1; ++frame) {
        t.Step();
        // A start is seen only as a change of name, which is enough because neighbouring actions
        // of the cycle have different names.
        if (hero().actionName != starts.back().first) starts.push_back({hero().actionName, frame});
        if (m.hp < hp) hits.push_back(frame), hp = m.hp;
    }
    ASSERT_GE(starts.size(), 5u);
    const char* order[] = {"attack", "attack2", "attack3", "attack4", "attack"};
    const int at[] = {0, 90, 120, 150, 180};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(starts[i].first, order[i]);
        EXPECT_NEAR(starts[i].second, at[i], 1) << order[i];
    }
    ASSERT_GE(hits.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(hits[i], at[i] + 18, 1) << "hit " << i;
}

TEST_F(Battle, EachHitPlaysTheHitSound) {
    Enter(SceneType::Exp);
    UntilAttacking();
    t.StepSeconds(3.0f);  // past any hit still pending from before the scene change
    const int before = t.audio().effects["skill"];
    // Counted from the start of a cycle, the hits fall at frames 18, 108, 138 and 168 of 180, so a
    // frame of drift at either end does not change the count.
    t.StepSeconds(3.0f);
    EXPECT_EQ(t.audio().effects["skill"], before + 4) << "four hits in one cycle";
    GameModel::Instance().Set_sound(false);
    t.StepSeconds(3.0f);
    EXPECT_EQ(t.audio().effects["skill"], before + 4) << "sound off silences the hits";
}

TEST_F(Battle, TargetWithinReachIsAttackedAtOnceWithoutWalking) {
    Monster& m = Enter(SceneType::Exp);
    hero().SetPos(m.position().x + 1.5f, m.position().z);
    // With the old target and action cleared, the attack can come only from the Kill call; no
    // frame is stepped before the checks.
    hero().target.reset();
    hero().actionName = "idle";
    hero().Kill(m.handle<Monster>());
    EXPECT_EQ(hero().actionName, "attack");
    EXPECT_EQ(hero().attackTimes, 0);
}

TEST_F(Battle, HitDoesNothingWhenTheTargetChangedBeforeItLanded) {
    Monster& first = Enter(SceneType::Exp);
    UntilAttacking();
    engine::Node* other = gm().InstantiateModel("model");
    Monster& second = other->AddComponent<Monster>();
    second.hp = second.hpMax = 1e9f;
    // The target is swapped in the frame the attack starts. The hit is due after 0.3 seconds, so
    // the 0.4 waited below covers it.
    hero().target = second.handle<Monster>();
    t.StepSeconds(0.4f);
    EXPECT_EQ(first.hp, 1e9f);
    EXPECT_EQ(second.hp, 1e9f);
    EXPECT_EQ(Flying("hpTxt1"), "");
}

TEST_F(Battle, KillIsTakenAtTheActionEndAndPaidPerScene) {
    struct Case {
        SceneType scene;
        bool buff;
        int exp, coin;
        const char* tip;
    } cases[] = {
        {SceneType::HangUp, false, 10, 1, "经验 +10  金币 +1"},
        {SceneType::HangUp, true, 20, 2, "经验 +20  金币 +2"},
        {SceneType::Exp, false, 5000, 0, "经验 +5000"},
        {SceneType::Exp, true, 10000, 0, "经验 +10000"},
        {SceneType::Coin, false, 2000, 0, "经验 +2000"},
    };
    auto& model = GameModel::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tip);
        // A buff that ends ahead of the clock doubles the pay, so 10 and 1 become 20 and 2 in the
        // hang-up scene; an end of 0 has long passed.
        model.buffEndTime = c.buff ? model.GetDateTimeStamp() + 100 : 0;
        // One point of health makes the first hit deadly.
        Monster& m = Enter(c.scene, 1);
        model.exp = 0;  // no level-up in between
        const int exp = model.exp, coin = model.coin, kills = SceneModel::Instance().curNumber;
        UntilAttacking();
        // After 0.4 seconds the hit has landed, but the first attack runs for 1.5. The 1.2 seconds
        // waited next bring the total to 1.6, just past its end, where the kill is counted and
        // paid.
        t.StepSeconds(0.4f);
        EXPECT_LE(m.hp, 0);
        EXPECT_EQ(SceneModel::Instance().curNumber, kills) << "not before the action ends";
        t.StepSeconds(1.2f);
        EXPECT_EQ(SceneModel::Instance().curNumber, kills + 1);
        EXPECT_EQ(model.exp, exp + c.exp);
        EXPECT_EQ(model.coin, coin + c.coin);
        EXPECT_EQ(LastSystemTip(), c.tip);
    }
}

TEST_F(Battle, StrikesDodgesAndHarmlessMonsters) {
    auto& f = FightModel::Instance();
    struct Case {
        SceneType scene;
        bool hurts;
    } cases[] = {{SceneType::Exp, false}, {SceneType::Chall, true}};
    // Kept as a reference because hero() goes through the player in Waves, which the loop empties.
    Player& me = hero();
    for (const auto& c : cases) {
        Monster& m = Enter(c.scene);
        // The hero stands aside, so only these strikes land.
        Waves::Instance().player.reset();
        me.target.reset();
        f.hp = f.hpMax = 1e9f;
        int dodged = 0, struck = 0;
        for (int i = 0; i < 60; ++i) {
            const float before = f.hp;
            // The strike lands when the monster's timer ends, so the text is read right after
            // that.
            m.AttackPlayer(me);
            while (!m.timer->IsEnd()) t.Step();
            const std::string shown = Flying("hpTxt2");
            if (shown == "闪避") {
                ++dodged;
                EXPECT_EQ(f.hp, before);
            } else {
                ++struck;
                const float a = f.GetMonsterAttack();
                // The shown number drops the fraction: a strike of 1805.56 reads 1805.
                EXPECT_EQ(shown, std::to_string(static_cast<long long>(a)));
                // In the harmless scene the number still flies, but the hero's health stays as it
                // was.
                EXPECT_EQ(f.hp, c.hurts ? before - a : before);
            }
            t.StepSeconds(0.6f);
        }
        EXPECT_GT(dodged, 0);
        EXPECT_GT(struck, dodged);
        // The next Enter needs a hero to place and send.
        Waves::Instance().player = me.handle<Player>();
    }
}

// Compares the boss's timer each time the hero's attack count moves, so a strike is booked under
// the count at which it began. The ninth attack starts two cycles in, at frame 360, and is over by
// 450, inside the 480 allowed.
TEST_F(Battle, ChallengeBossStrikesBackAfterEveryThirdAttack) {
    Monster& m = Enter(SceneType::Chall);
    FightModel::Instance().hp = FightModel::Instance().hpMax = 1e9f;
    UntilAttacking();
    std::vector<int> struckAfter;
    int seen = 0;
    const Timer* strike = nullptr;  // each strike back is a new timer
    for (int i = 0; i < 60 * 8 && seen < 10; ++i) {
        t.Step();
        if (hero().attackTimes == seen) continue;
        seen = hero().attackTimes;
        if (m.timer.get() != strike) struckAfter.push_back(seen);
        strike = m.timer.get();
    }
    EXPECT_EQ(struckAfter, (std::vector<int>{3, 6, 9}));
}

TEST_F(Battle, HeroDeathInTheChallengeReturnsHomeHealedSameChapter) {
    auto& f = FightModel::Instance();
    Monster& m = Enter(SceneType::Chall);
    // The boss is destroyed with its scene, so the loop asks this handle before it touches m
    // again.
    auto handle = m.handle<Monster>();
    const int layer = GameModel::Instance().layer;
    for (int i = 0; i < 40 && handle; ++i) {
        // A dodged strike costs nothing, hence the repeats; with health at 1, the first that lands
        // is fatal.
        f.hp = 1;
        m.AttackPlayer(hero());
        t.StepSeconds(0.6f);
    }
    EXPECT_FALSE(handle) << "the challenge boss went with the scene";
    EXPECT_EQ(SceneModel::Instance().sceneId, SceneType::HangUp);
    EXPECT_EQ(f.hp, f.hpMax);
    EXPECT_EQ(GameModel::Instance().layer, layer);
    EXPECT_EQ(t.TextOf("AlertView", "tipsTxt"), "很遗憾，挑战失败了！");
}

TEST_F(Battle, PetAppearsJumpsWalksAndGoes) {
    gm().EnterScene(SceneType::Empty);  // no monsters: the hero stands still
    auto& model = GameModel::Instance();
    model.Set_PetFollowId(1);
    t.StepSeconds(0.5f);
    ASSERT_TRUE(hero().pet);
    Pet& pet = *hero().pet;
    EXPECT_EQ(pet.position(), (engine::Vec3{0, 0, 0})) << "first at the model's own place";
    t.StepSeconds(0.5f);
    const engine::Vec3 h = hero().position();
    EXPECT_EQ(pet.position(), (engine::Vec3{h.x + 1.5f, 0, h.z})) << "more than 6 away: jumps";
    // The pet stands at h.x + 1.5, so this leaves a gap of 4: too far to stay, which ends at 2,
    // and too near to jump, which needs more than 6.
    hero().SetPos(h.x + 5.5f, h.z);
    t.StepSeconds(0.5f);
    EXPECT_EQ(pet.actionName, "walk");
    EXPECT_EQ(pet.navAgent->stoppingDistance, 1.5f);
    t.StepSeconds(1.5f);
    EXPECT_LE(engine::Vec3::Distance(pet.position(), hero().position()), 1.5f);
    const engine::Vec3 rest = pet.position();
    t.StepSeconds(0.5f);
    EXPECT_EQ(pet.position(), rest) << "within 2: stays";
    // A copy, so that the checks can tell a destroyed pet from one the hero has merely let go of.
    auto handle = hero().pet;
    model.Set_PetFollowId(0);
    t.StepSeconds(0.5f);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(hero().pet);
}

// The boss takes the chapter's own number and the challenge boss the next one, wrapping after 5:
// chapter 5 gives model5 and model1. The hang-up and pet scenes use the plain model.
TEST_F(Battle, ModelNamesPerSceneAndChapter) {
    struct Case {
        int layer;
        SceneType scene;
        const char* name;
    } cases[] = {{1, SceneType::Boss, "model1"},  {1, SceneType::Chall, "model2"},
                 {5, SceneType::Boss, "model5"},  {5, SceneType::Chall, "model1"},
                 {3, SceneType::HangUp, "model"}, {3, SceneType::Pet, "model"}};
    for (const auto& c : cases) {
        GameModel::Instance().layer = c.layer;
        EXPECT_EQ(Monster::GetModelName(c.scene), c.name) << c.layer;
    }
}

TEST_F(Battle, MissingClipIsLoggedAndKeepsThePendingEnd) {
    hero().PlayAction("attack");
    // A marker value: if it survives the next call, the missing clip left the end time alone,
    // although actionName did change.
    hero().actionTime = 1.5f;
    hero().PlayAction("fly");
    EXPECT_TRUE(t.engine().log().Contains("找不到动作,fly6"));
    EXPECT_EQ(hero().actionName, "fly");
    EXPECT_EQ(hero().actionTime, 1.5f);
    EXPECT_EQ(hero().currActionTime, 0);
}

TEST_F(Battle, HitEffectIsMadeOnceAndReplayedFromItsStart) {
    Monster& m = Enter(SceneType::Exp);
    m.PlayEffect();
    // Moves the animation off its start, as a rewind to 0 could not be seen otherwise.
    t.StepSeconds(0.2f);
    auto* anim = m.effect->GetComponentInChildren<engine::Animation>();
    ASSERT_NE(anim, nullptr);
    EXPECT_GT(anim->time(), 0.1f);
    m.PlayEffect();
    EXPECT_EQ(anim->time(), 0);
    int effects = 0;
    // Each comparison adds 0 or 1; a second node built by the replay would make the sum 2.
    for (const auto& c : m.node().children()) effects += c->name() == "RangeMagic";
    EXPECT_EQ(effects, 1);
}

}  // namespace
