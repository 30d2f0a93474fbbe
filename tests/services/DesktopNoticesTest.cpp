#include "services/DesktopNotices.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/GameModel.h"
#include "tests/support/TestGame.h"

namespace {

// The game out of the front with notifications on and a recording stand-in, the trusted clock
// `toMidnight` seconds before a day ends.
struct Background {
    TestGame t;
    engine::RecordingNotifier* recorder = nullptr;
    int factoryCalls = 0;

    explicit Background(int toMidnight, bool enabled = true) {
        auto& model = GameModel::Instance();
        model.SetServerTime(1766448000);
        const DateTime d = model.GetNowDateTime();
        const int left = 86400 - (d.hour * 3600 + d.minute * 60 + d.second);
        model.SetServerTime(1766448000 + left - toMidnight);
        auto& notices = DesktopNotices::Instance();
        notices.SetEnabled(enabled);
        notices.SetFactory([this](std::string&) {
            ++factoryCalls;
            auto r = std::make_unique<engine::RecordingNotifier>();
            recorder = r.get();
            return r;
        });
    }
    // Runs the checks a second apart, as the game's timer does.
    void Seconds(int n) {
        for (int i = 0; i < n; ++i) {
            t.Step(1.0f);
            DesktopNotices::Instance().Check();
        }
    }
    std::vector<std::string> Kinds() const {
        std::vector<std::string> kinds;
        if (recorder)
            for (const auto& n : recorder->shown) kinds.push_back(n.kind);
        return kinds;
    }
};

}  // namespace

TEST(DesktopNotices, AcrossMidnightAndABuffsEndEachIsToldOnce) {
    Background b(100);
    auto& model = GameModel::Instance();
    b.Seconds(1);
    model.buffEndTime = model.GetDateTimeStamp() + 30;
    model.SetMoneyCd();  // the diamond claim cools down for a minute
    b.Seconds(2 * 3600);
    EXPECT_EQ(b.Kinds(), (std::vector<std::string>{"buff", "claim", "daily"}));
    ASSERT_TRUE(b.recorder);
    for (const auto& n : b.recorder->shown) {
        EXPECT_EQ(n.title, "除妖挂机");
        EXPECT_FALSE(n.body.empty());
    }
}

TEST(DesktopNotices, AtMostOneOfAKindAnHour) {
    Background b(40000);
    auto& model = GameModel::Instance();
    b.Seconds(1);
    const auto buffFor = [&model](int s) { model.buffEndTime = model.GetDateTimeStamp() + s; };
    buffFor(10);
    b.Seconds(20);  // told
    buffFor(600);
    b.Seconds(700);  // ended again within the hour: not told
    buffFor(3600);
    b.Seconds(3700);  // an hour and more after the first: told
    EXPECT_EQ(b.Kinds(), (std::vector<std::string>{"buff", "buff"}));
}

TEST(DesktopNotices, TimeAwayAtTheCapIsToldOnceAnAbsence) {
    Background b(80000);
    b.Seconds(1);
    for (int i = 0; i < 86400 / 600 + 2; ++i) {  // checks ten minutes apart, as a wait may
        b.t.Step(600.0f);
        DesktopNotices::Instance().Check();
    }
    auto kinds = b.Kinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "away"), 1);

    // Back in front, away again: a new absence.
    b.t.platform().focused = true;
    b.Seconds(1);
    b.t.platform().focused = false;
    b.Seconds(1);
    for (int i = 0; i < 86400 / 600 + 2; ++i) {
        b.t.Step(600.0f);
        DesktopNotices::Instance().Check();
    }
    kinds = b.Kinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "away"), 2);
}

TEST(DesktopNotices, NothingInFrontNothingSwitchedOffAndAClickRaisesTheWindow) {
    {
        Background off(100, /*enabled=*/false);
        off.Seconds(300);
        EXPECT_EQ(off.factoryCalls, 0);  // the backend is never even made
    }
    {
        Background front(100);
        front.t.platform().focused = true;
        front.Seconds(300);
        EXPECT_TRUE(front.Kinds().empty());
    }
    Background b(100);
    b.Seconds(300);
    ASSERT_EQ(b.Kinds(), (std::vector<std::string>{"daily"}));
    b.recorder->clicked = true;
    b.Seconds(1);
    EXPECT_EQ(b.t.platform().raised, 1);
}

TEST(DesktopNotices, NoServiceFailsNothingAndIsLoggedOnce) {
    Background b(100);
    DesktopNotices::Instance().SetFactory([](std::string& error) {
        error = "no session bus";
        return std::unique_ptr<engine::Notifier>();
    });
    b.Seconds(200);
    auto& model = GameModel::Instance();
    model.buffEndTime = model.GetDateTimeStamp() + 5;
    b.Seconds(10);
    EXPECT_EQ(b.t.engine().log().CountContaining("desktop notifications"), 1u);
}
