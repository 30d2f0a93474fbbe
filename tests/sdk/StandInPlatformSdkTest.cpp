#include <gtest/gtest.h>

#include <set>

#include "core/GameManager.h"
#include "engine/Widgets.h"
#include "engine/sdl/Painter.h"
#include "sdk/StandInPlatformSdk.h"
#include "services/PlatformAccountManager.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestGame.h"

namespace {

using Sdk = sdk::StandInPlatformSdk;

// Distinct colours and the brightest channel sum in a widget's box on the drawn surface:
// text and frames are many colours and bright, an empty box one or two and dark.
std::pair<std::size_t, int> Ink(SDL_Surface* s, const engine::Node& n) {
    const engine::Rect r = n.ScreenRect();
    std::set<Uint32> seen;
    int brightest = 0;
    for (int y = int(r.y); y < int(r.y + r.h); ++y)
        for (int x = int(r.x); x < int(r.x + r.w); ++x) {
            const Uint32 p =
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] &
                0xFFFFFF;
            seen.insert(p);
            brightest = std::max(brightest, int((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)));
        }
    return {seen.size(), brightest};
}

// The window's picture of the stand-in's two notices over the start screen: title, reason and
// the try-again button are drawn, and the only panel of the game's own is the start screen.
TEST(StandInPlatformSdk, NoticesAreDrawnOverTheStartScreen) {
    TestGame t({.configure = [](GameConfig& c) { c.platformStandIn.interactive = true; }});
    t.Step();  // the start screen opens and asks for the login
    auto& sdk = dynamic_cast<Sdk&>(PlatformAccountManager::Instance().platformSdk());
    auto click = [&](const char* label) {
        engine::Node* b = sdk.dialog() ? sdk.dialog()->FindDeep(label) : nullptr;
        ASSERT_NE(b, nullptr) << label;
        EXPECT_TRUE(b->GetComponent<engine::Button>()->Click());
        t.Step();
    };
    std::string error;
    auto painter = engine::sdl::Painter::Create({}, error);
    ASSERT_TRUE(painter) << error;
    struct Case {
        std::vector<const char*> clicks;
        const char* notice;
        const char* retry;
        const char* shot;
    } cases[] = {
        {{"取消"}, Sdk::kLoginCancelledDialog, "重新登录", "platform-login-cancelled.png"},
        {{"重新登录", "登录", "未成年"},
         Sdk::kAgeLimitDialog,
         "重新认证",
         "platform-age-limit.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        for (const char* label : c.clicks) click(label);
        t.Step();
        ASSERT_NE(sdk.dialog(), nullptr);
        ASSERT_EQ(sdk.dialog()->name(), c.notice);
        painter->Draw(t.engine());
        ASSERT_TRUE(painter->SavePng(ShotDir() + "/" + c.shot, error)) << error;
        for (const char* part : {"title", "message", c.retry}) {
            SCOPED_TRACE(part);
            engine::Node* n = sdk.dialog()->FindDeep(part);
            ASSERT_NE(n, nullptr);
            const auto [colours, brightest] = Ink(painter->surface(), *n);
            EXPECT_GT(colours, 8u);
            EXPECT_GT(brightest, 330);
        }
        std::vector<std::string> open;
        for (const auto& [name, view] : t.game().manager().viewDic) open.push_back(name);
        EXPECT_EQ(open, std::vector<std::string>{"CreateView"}) << "nothing of the game's own";
    }
}

}  // namespace
