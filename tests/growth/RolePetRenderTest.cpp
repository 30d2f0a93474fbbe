// The role, title and pet panels drawn by the software renderer over the game in play.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/GameManager.h"
#include "core/PanelOpeners.h"
#include "engine/Widgets.h"
#include "engine/sdl/Art.h"
#include "engine/sdl/Painter.h"
#include "growth/PetView.h"
#include "growth/RoleTitleItem.h"
#include "growth/TitleTips.h"
#include "model/GameModel.h"
#include "tests/support/Screens.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestGame.h"

namespace {

using engine::sdl::Painter;

// Rows are stepped by pitch, in bytes, because a row may be longer than its visible pixels. The
// surface must have 32 bits per pixel and the point must lie inside it. The mask drops the top
// byte, so that pixels are compared by colour alone.
Uint32 PixelAt(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] & 0xFFFFFF;
}

// Colours and the brightest channel sum within a widget's region.
std::pair<std::size_t, int> Look(TestGame& t, SDL_Surface* s, engine::Node& n) {
    const engine::Rect r = n.ScreenRect();
    std::set<Uint32> seen;
    int bright = 0;
    // The region is cut to the surface, so a widget partly off the screen is judged by its visible
    // part, and one wholly outside gives no colours and a brightness of 0.
    for (int y = std::max(0, int(r.y)); y < std::min(s->h, int(r.y + r.h)); ++y)
        for (int x = std::max(0, int(r.x)); x < std::min(s->w, int(r.x + r.w)); ++x) {
            const Uint32 p = PixelAt(s, x, y);
            seen.insert(p);
            // The sum of the three channels, from 0 for black to 765 for white.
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
        // Ends the helper at the first widget that is missing; the rest of the list is then not
        // looked at.
        ASSERT_TRUE(n);
        EXPECT_TRUE(n->activeInHierarchy());
        const auto [colours, bright] = Look(t, s, *n);
        EXPECT_GT(colours, 8u);
        // More than one channel has to be lit, as a pure green or red reaches only 255.
        EXPECT_GT(bright, 330);
    }
}

// Puts the game into play with a painter beside it. The tests change the model, open a panel, draw
// it and judge the regions of its widgets on the finished picture.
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
        // One step before painting lets the panel take up what the test has just changed.
        t.Step();
        painter->Draw(t.engine());
        std::string error;
        EXPECT_TRUE(painter->SavePng(ShotDir() + "/" + file, error)) << error;
        return painter->surface();
    }
    GameModel& m() { return GameModel::Instance(); }
    TestGame t;
    // Destroyed before the game, being declared after it.
    std::unique_ptr<Painter> painter;
};

TEST_F(RolePetRender, RolePanelBothPages) {
    // Two titles are unlocked and one of them is worn, so the page of titles holds worn, unlocked
    // and locked rows together.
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
        // Each row has children of the same names, so they are searched from the row's own node
        // and not from the panel.
        engine::Node* item = t.Widget("RoleView", row);
        ASSERT_TRUE(item);
        for (const char* w : {"title", "descTxt", "proTxt"}) {
            SCOPED_TRACE(std::string(row) + "/" + w);
            const auto [colours, bright] = Look(t, s, *item->FindDeep(w));
            EXPECT_GT(colours, 8u);
            // Text in pure green sums to exactly 255, which is why the limit of ExpectDrawn is not
            // used for these rows.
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
    // The message has two lines, and the check after it wants the ink of both within the text's
    // own box.
    EXPECT_EQ(t.TextOf("TitleTips", "msg"), "恭喜激活新称号「寻宝达人」\n是否立即佩戴？");
    screens::ExpectInkInside(
        screens::TextInk(t, *painter, *t.Widget("TitleTips", "msg")->GetComponent<engine::Text>()),
        t.Widget("TitleTips", "msg")->ScreenRect(), 2);
}

TEST_F(RolePetRender, EggAndPetPanels) {
    // Level 50 is what the egg asks for. Without a pet, OpenView shows the egg, and the click on
    // openBtn then hatches it.
    m().lev = 50;
    PetView::OpenView();
    SDL_Surface* s = Draw("petegg.png");
    ExpectDrawn(t, s, "PetEggView", {"caption", "egg", "timeTxt", "openBtn"});
    ASSERT_TRUE(t.Click("PetEggView", "openBtn"));
    // Stays below the 20 that level 1 needs, so the bar is partly filled and the pet does not
    // rise.
    m().Add_PetExp(12);
    m().Add_goods(PetView::good_id, 3);
    // Hatching has already opened the panel. It is closed and opened again so that it shows the
    // experience and essence added since.
    t.game().manager().CloseView("PetView");
    t.Step();
    PetView::OpenView();
    s = Draw("pet.png");
    ExpectDrawn(t, s, "PetView",
                {"caption", "petIcon", "nameTxt", "bar", "barTxt", "proTxt1", "proTxt2", "goodsTxt",
                 "upBtn", "redPoint", "interactBtn", "followBtn"});
}

// Every title has a picture of its own: no two banners share a colour (the body's mean, above
// the name and on the tail), an emblem (the medallion's pixels at the left) or a name (the
// lettering beside it, light letters on a dark outline).
TEST(TitlePictures, TwelveBannersOfTheirOwnColourEmblemAndName) {
    const auto dirs = engine::sdl::ArtDirs("");
    // What is kept of a banner once its surface is freed: the mean colour of the body, and the
    // pixels of the emblem and name boxes in reading order.
    struct Look {
        int id;
        float r = 0, g = 0, b = 0;
        std::vector<Uint32> medallion, name;
    };
    std::vector<Look> looks;
    for (int id : RoleTitleItem::titleList) {
        std::string error;
        const auto pic = engine::sdl::LoadPicture(dirs, RoleTitleItem::GetSprite(id), error);
        ASSERT_TRUE(pic.surface) << id << ": " << error;
        // The boxes below are fixed coordinates for this size, so another size has to stop the
        // test before any pixel is read.
        ASSERT_EQ(pic.surface->w, 240);
        ASSERT_EQ(pic.surface->h, 72);
        Look l;
        l.id = id;
        int n = 0, light = 0, ink = 0;
        for (int y = 0; y < 72; ++y)
            for (int x = 0; x < 240; ++x) {
                const Uint32 p = PixelAt(pic.surface, x, y);
                const int R = p >> 16 & 255, G = p >> 8 & 255, B = p & 255;
                // A box of 60 by 60, so 3600 pixels for each title.
                if (x >= 24 && x < 84 && y >= 6 && y < 66) l.medallion.push_back(p);
                const bool nameBox = x >= 90 && x < 210 && y >= 20 && y < 52;
                // Pixels between the two limits, such as the smoothed edges of letters, count as
                // neither letter nor outline.
                const bool isLight = R > 200 && G > 180, isInk = R + G + B < 90;
                if (nameBox) {
                    l.name.push_back(p);
                    light += isLight;
                    ink += isInk;
                }
                // The ribbon above the letters and its tail.
                const bool body = (x >= 90 && x < 210 && y >= 15 && y < 21) ||
                                  (x >= 222 && x < 234 && y >= 30 && y < 50);
                // The commas make all four updates one statement under the if. The count n comes
                // to 960: 120 * 6 for the ribbon and 12 * 20 for the tail.
                if (body) l.r += R, l.g += G, l.b += B, ++n;
            }
        EXPECT_GT(light, 250) << id << ": the name's letters";
        EXPECT_GT(ink, 250) << id << ": their outline";
        // n cannot be 0 here, as the size checked above puts the whole body inside the picture.
        l.r /= n, l.g /= n, l.b /= n;
        looks.push_back(std::move(l));
        // The loaded surface is freed by the caller, which can happen now that the pixels have
        // been copied out.
        SDL_FreeSurface(pic.surface);
    }
    // Counts the positions at which two boxes differ. Both must have the same length, which holds
    // because the same box is cut from each banner.
    auto differing = [](const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
        std::size_t d = 0;
        for (std::size_t k = 0; k < a.size(); ++k) d += a[k] != b[k];
        return d;
    };
    for (std::size_t i = 0; i < looks.size(); ++i)
        for (std::size_t j = i + 1; j < looks.size(); ++j) {
            const Look &a = looks[i], &b = looks[j];
            SCOPED_TRACE(std::to_string(a.id) + " and " + std::to_string(b.id));
            // Distance between the mean colours in RGB. A difference of 14 in each channel gives
            // about 24.2 and passes, 13 gives about 22.5 and fails.
            const float d = std::hypot(a.r - b.r, a.g - b.g, a.b - b.b);
            EXPECT_GT(d, 24) << "colours too alike";
            // A fifth of the box: more than 720 of the 3600 pixels must differ.
            EXPECT_GT(differing(a.medallion, b.medallion), a.medallion.size() / 5)
                << "emblems too alike";
            EXPECT_GT(differing(a.name, b.name), a.name.size() / 5) << "names too alike";
        }
}

// The three looks of the pet are drawn and tell apart at a glance.
TEST(PetPictures, ThreeLooksOfTheirOwn) {
    const auto dirs = engine::sdl::ArtDirs("");
    std::vector<std::vector<Uint32>> looks;
    // The first level of each band, where the picture changes.
    for (int lev : {1, 5, 10}) {
        std::string error;
        const auto pic = engine::sdl::LoadPicture(dirs, PetView::Sprite(lev), error);
        ASSERT_TRUE(pic.surface) << lev << ": " << error;
        std::vector<Uint32> px;
        int opaque = 0;
        for (int y = 0; y < pic.surface->h; ++y)
            for (int x = 0; x < pic.surface->w; ++x) {
                // Read without PixelAt, which would drop the top byte: the alpha is needed for the
                // count of opaque pixels.
                const Uint32 p = reinterpret_cast<Uint32*>(
                    static_cast<Uint8*>(pic.surface->pixels) + y * pic.surface->pitch)[x];
                px.push_back(p);
                opaque += (p >> 24) > 200;
            }
        EXPECT_GT(opaque, static_cast<int>(px.size()) / 4) << lev << ": a pet, not an empty frame";
        looks.push_back(std::move(px));
        SDL_FreeSurface(pic.surface);
    }
    for (std::size_t i = 0; i < looks.size(); ++i)
        for (std::size_t j = i + 1; j < looks.size(); ++j) {
            std::size_t differ = 0;
            for (std::size_t k = 0; k < looks[i].size(); ++k) differ += looks[i][k] != looks[j][k];
            // More than a tenth of the pixels must differ, alpha included.
            EXPECT_GT(differ, looks[i].size() / 10) << i << " and " << j;
        }
}

}  // namespace
