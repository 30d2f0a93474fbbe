// The role, title and pet panels drawn by the software renderer over the game in play.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/GameManager.h"
#include "core/PanelOpeners.h"
#include "engine/Widgets.h"
#include "engine/sdl/Painter.h"
#include "growth/PetView.h"
#include "growth/TitleTips.h"
#include "model/GameModel.h"
#include "tests/support/TestGame.h"

namespace {

using engine::sdl::Painter;

Uint32 PixelAt(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] & 0xFFFFFF;
}

// Colours and the brightest channel sum within a widget's region.
std::pair<std::size_t, int> Look(TestGame& t, SDL_Surface* s, engine::Node& n) {
    const engine::Rect r = n.ScreenRect();
    std::set<Uint32> seen;
    int bright = 0;
    for (int y = std::max(0, int(r.y)); y < std::min(s->h, int(r.y + r.h)); ++y)
        for (int x = std::max(0, int(r.x)); x < std::min(s->w, int(r.x + r.w)); ++x) {
            const Uint32 p = PixelAt(s, x, y);
            seen.insert(p);
            bright = std::max(bright, int((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)));
        }
    return {seen.size(), bright};
}

// Each widget's region holds a picture or text: many colours and something bright.
void ExpectDrawn(TestGame& t, SDL_Surface* s, const std::string& panel,
                 std::initializer_list<const char*> widgets) {
    for (const char* w : widgets) {
        SCOPED_TRACE(panel + "/" + w);
        engine::Node* n = t.Widget(panel, w);
        ASSERT_TRUE(n);
        EXPECT_TRUE(n->activeInHierarchy());
        const auto [colours, bright] = Look(t, s, *n);
        EXPECT_GT(colours, 8u);
        EXPECT_GT(bright, 330);
    }
}

class RolePetRender : public ::testing::Test {
  protected:
    RolePetRender() {
        t.Step();
        t.game().manager().CloseView("CreateView");  // as its enter button does
        t.EnterPlay();
        t.StepSeconds(1);
        std::string error;
        painter = Painter::Create({}, error);
        EXPECT_TRUE(painter) << error;
    }
    SDL_Surface* Draw(const std::string& file) {
        t.Step();
        painter->Draw(t.engine());
        const auto dir = std::filesystem::temp_directory_path() / "idlerpg-render";
        std::filesystem::create_directories(dir);
        std::string error;
        EXPECT_TRUE(painter->SavePng((dir / file).string(), error)) << error;
        return painter->surface();
    }
    GameModel& m() { return GameModel::Instance(); }
    TestGame t;
    std::unique_ptr<Painter> painter;
};

TEST_F(RolePetRender, RolePanelBothPages) {
    m().Set_TitleIdIsOpen(1001);
    m().Set_TitleIdIsOpen(2001);
    m().Set_TitleId(1001);
    PanelOpeners::Instance().Open("RoleView");
    SDL_Surface* s = Draw("role.png");
    ExpectDrawn(t, s, "RoleView",
                {"caption", "tab1Btn", "levTxt", "fightTxt", "proTitle", "proTxt1", "proTxt2",
                 "goods1", "goods6", "closeBtn"});
    ASSERT_TRUE(t.Click("RoleView", "tab2Btn"));
    s = Draw("role-titles.png");
    ExpectDrawn(t, s, "RoleView", {"titleItem1", "titleItem7", "titleItem12"});
    // Each row: its picture, description, properties and marker or button.
    for (const char* row : {"titleItem1", "titleItem2", "titleItem12"}) {
        engine::Node* item = t.Widget("RoleView", row);
        ASSERT_TRUE(item);
        for (const char* w : {"title", "descTxt", "proTxt"}) {
            SCOPED_TRACE(std::string(row) + "/" + w);
            const auto [colours, bright] = Look(t, s, *item->FindDeep(w));
            EXPECT_GT(colours, 8u);
            EXPECT_GE(bright, 255);  // pure green at the least
        }
    }
}

TEST_F(RolePetRender, TitleDialog) {
    auto* tips = t.game().manager().OpenView<TitleTips>("TitleTips");
    ASSERT_TRUE(tips);
    tips->SetData(2003);
    SDL_Surface* s = Draw("titletips.png");
    ExpectDrawn(t, s, "TitleTips", {"caption", "msg", "image", "okBtn", "closeBtn"});
}

TEST_F(RolePetRender, EggAndPetPanels) {
    m().lev = 50;
    PetView::OpenView();
    SDL_Surface* s = Draw("petegg.png");
    ExpectDrawn(t, s, "PetEggView", {"caption", "egg", "timeTxt", "openBtn"});
    ASSERT_TRUE(t.Click("PetEggView", "openBtn"));
    m().Add_PetExp(12);
    m().Add_goods(PetView::good_id, 3);
    t.game().manager().CloseView("PetView");
    t.Step();
    PetView::OpenView();
    s = Draw("pet.png");
    ExpectDrawn(t, s, "PetView",
                {"caption", "petIcon", "nameTxt", "bar", "barTxt", "proTxt1", "proTxt2", "goodsTxt",
                 "upBtn", "redPoint", "interactBtn", "followBtn"});
}

}  // namespace
