#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "engine/Widgets.h"
#include "hud/StoryView.h"
#include "tests/support/TestGame.h"

namespace {

class Story : public ::testing::Test {
  protected:
    GameManager& gm() { return t.game().manager(); }
    StoryView* view() { return dynamic_cast<StoryView*>(gm().FindView("StoryView")); }
    // What is seen: the text without the empty lines still to come.
    std::string typed() {
        std::string all = t.TextOf("StoryView", "descTxt");
        while (!all.empty() && all.back() == '\n') all.pop_back();
        return all;
    }

    TestGame t{TestGame::Drawn()};  // what these check is drawn
    int done = 0;
    Callback cb = [this] { ++done; };
};

TEST_F(Story, TypesOneCharacterPerStepThenFadesAndCallsBackOnce) {
    StoryView::ShowStory(cb);
    EXPECT_EQ(t.prefs().GetInt("story", 0), 1) << "stored before it plays";
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(typed(), "");
    t.Step(0.05f);
    EXPECT_EQ(typed(), "这") << "the first character on the first frame";
    t.Step(1.0f);
    EXPECT_EQ(typed(), "这是") << "a long frame types one character only";
    // Steps of 0.07 s: the third gathers more than 0.2 s.
    for (int i = 2; i < 103; ++i) {
        t.Step(0.07f);
        t.Step(0.07f);
        ASSERT_EQ(view()->number, i);
        t.Step(0.07f);
        ASSERT_EQ(view()->number, i + 1);
    }
    EXPECT_EQ(typed(), StoryView::desc);
    auto* text = t.Widget("StoryView", "descTxt")->GetComponent<engine::Text>();
    EXPECT_EQ(text->color.a, 255);
    t.StepSeconds(0.21f, 0.07f);  // 0.2 s more: the fade begins
    EXPECT_EQ(done, 0);
    unsigned char last = 255;
    for (int i = 0; i < 5; ++i) {
        t.Step(0.1f);
        EXPECT_LT(text->color.a, last);
        last = text->color.a;
    }
    EXPECT_EQ(done, 0);
    auto h = view()->handle<StoryView>();
    t.StepSeconds(0.6f, 0.1f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(h) << "closed and destroyed";
    EXPECT_EQ(gm().FindView("StoryView"), nullptr);
    EXPECT_FALSE(StoryView::callback());
    t.StepSeconds(2.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(Story, FadeEndsFullyTransparent) {
    engine::Text* text = nullptr;
    int alphaAtEnd = -1;
    // Read as the callback runs: the panel is destroyed at the end of that frame.
    StoryView::ShowStory([&] {
        ++done;
        alphaAtEnd = text->color.a;
    });
    text = t.Widget("StoryView", "descTxt")->GetComponent<engine::Text>();
    for (int i = 0; i < 104; ++i) t.Step(0.25f);  // 103 characters, then the fade's first 0.25 s
    EXPECT_EQ(text->color.a, 191);
    EXPECT_EQ(done, 0);
    t.Step(0.75f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(alphaAtEnd, 0);
}

TEST_F(Story, LaterStartsCallBackAtOnceWithNoPanel) {
    t.prefs().SetInt("story", 1);
    StoryView::ShowStory(cb);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(view(), nullptr);
}

}  // namespace
