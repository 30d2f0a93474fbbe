// A headless run skips what only a drawn frame needs; nothing the game's rules or its random
// draws see may change with it.
#include <gtest/gtest.h>

#include <string>

#include "battle/Actors.h"
#include "battle/FightModel.h"
#include "battle/Waves.h"
#include "core/GameManager.h"
#include "engine/Animation.h"
#include "engine/Engine.h"
#include "model/GameModel.h"
#include "tests/support/RunGame.h"
#include "tests/support/Services.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestGame.h"

namespace {

struct Outcome {
    long long kills;
    int lev, exp, coin, layer;
    float fight;
    int nextDraw;  // the random generator's next number: every draw made the same
    std::size_t tweens;
    std::string heroClip;
    float heroClipTime;
    bool operator==(const Outcome&) const = default;
};

// The number right after (or, for " kills", right before) a label of the summary line.
std::string After(const std::string& out, const std::string& label) {
    const auto at = out.find(label);
    if (at == std::string::npos) return "";
    auto from = at + label.size();
    auto to = out.find_first_not_of("0123456789", from);
    return out.substr(from, to - from);
}

std::string Before(const std::string& out, const std::string& label) {
    const auto at = out.find(label);
    if (at == std::string::npos) return "";
    const auto from = out.find_last_not_of("0123456789", at - 1) + 1;
    return out.substr(from, at - from);
}

Outcome Play(bool drawn, float seconds) {
    TestGame::Setup setup;
    setup.seed = 77;
    setup.drawn = drawn;
    TestGame t(std::move(setup));
    t.EnterPlay();
    t.StepSeconds(seconds);
    const auto& m = GameModel::Instance();
    Player* hero = Waves::Instance().player.get();
    EXPECT_NE(hero, nullptr);
    const auto* clip = hero && hero->animat ? hero->animat->current() : nullptr;
    return {t.game().Get<BattleStats>().kills,
            m.lev,
            m.exp,
            m.coin,
            m.layer,
            FightModel::Instance().fight,
            t.engine().random().Range(0, 1 << 30),
            t.engine().tweens().count(),
            clip ? clip->name : "",
            hero && hero->animat ? hero->animat->time() : -1};
}

TEST(HeadlessRun, PlaysExactlyAsADrawnRun) {
    const Outcome drawn = Play(true, 300);
    const Outcome headless = Play(false, 300);
    EXPECT_GT(drawn.kills, 10) << "the battle ran";
    EXPECT_EQ(headless, drawn);
}

// Whole process against the services: a plain simulated hour with seed 1 gives the kills,
// experience and coins it gave before frames skipped what nobody sees.
TEST(HeadlessRun, APlainHourGivesTheNumbersItAlwaysGave) {
    const TempDir tmp("hour");
    ServicesProcess s({"--time-ms", "1766448000000"});
    ASSERT_TRUE(s.running());
    const GameRun r = RunGame("--headless --seed 1 --data-dir " + tmp.str() + "/data --services " +
                              s.url() + " --simulate 3600");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(Before(r.out, " kills"), "186") << r.out;
    EXPECT_EQ(After(r.out, "experience "), "1860");
    EXPECT_EQ(After(r.out, "coins "), "186");
}

}  // namespace
