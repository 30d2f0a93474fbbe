/*
 * Assembles a game from in-memory and null services and drives its panels by name. The constructor
 * hands the services to the Game but keeps plain pointers to four of them, which the accessors
 * give to tests. The panel helpers go through Widget, and a missing panel or widget gives false,
 * an empty string or no action rather than a crash.
 */
#include "tests/support/TestGame.h"
#include "app/Compose.h"

#include "core/BaseView.h"
#include "core/GameManager.h"
#include "engine/Widgets.h"
#include "tests/support/DrawingBackend.h"

TestGame::TestGame(Setup setup) {
    engine::EngineServices s;
    auto prefs = std::make_unique<engine::MemoryPrefs>();
    auto platform = std::make_unique<engine::NullPlatform>();
    auto audio = std::make_unique<engine::NullAudio>();
    auto clock = std::make_unique<engine::FixedDeviceClock>();
    clock->now = 1700000000;
    // The pointers are taken before the moves below empty these unique_ptrs. They stay usable only
    // as long as the game that receives the services.
    prefs_ = prefs.get();
    platform_ = platform.get();
    audio_ = audio.get();
    deviceClock_ = clock.get();
    if (setup.drawn)
        s.backend = std::make_unique<DrawingBackend>();
    else
        s.backend = std::make_unique<engine::NullBackend>();
    s.prefs = std::move(prefs);
    s.http = setup.http ? std::move(setup.http) : std::make_unique<engine::OfflineHttp>();
    if (setup.httpWaitSeconds > 0) pacer_.emplace(setup.httpWaitSeconds);
    s.platform = std::move(platform);
    s.audio = std::move(audio);
    s.deviceClock = std::move(clock);
    s.seed = setup.seed;
    GameConfig config;
    config.assetsDir = std::string(IDLERPG_SOURCE_DIR) + "/assets";
    // Runs after the defaults are filled in, so a test can override the assets folder too.
    if (setup.configure) setup.configure(config);
    game_ = std::make_unique<Game>(std::move(s), std::move(config));
    if (setup.boot) game_->Boot(ComposeGame);
}

void TestGame::StepSeconds(float seconds, float deltaTime) {
    // Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number does not
    // lose one. One second at 0.3 gives 3.33, hence 3 frames.
    const int frames = static_cast<int>(seconds / deltaTime + 0.5f);
    for (int i = 0; i < frames; ++i) Step(deltaTime);
}

void TestGame::EnterPlay() {
    // Must come before EnterGame, so that entering finds the story already seen.
    prefs().SetInt("story", 1);
    game_->manager().EnterGame();
    Step();
}

engine::Node* TestGame::Widget(const std::string& panel, const std::string& widget) {
    BaseView* view = game_->manager().FindView(panel);
    if (!view) return nullptr;
    engine::Node& root = view->node();
    if (engine::Node* n = root.Find(widget)) return n;
    return root.FindDeep(widget);
}

bool TestGame::Click(const std::string& panel, const std::string& widget) {
    engine::Node* n = Widget(panel, widget);
    auto* b = n ? n->GetComponent<engine::Button>() : nullptr;
    return b && b->Click();
}

void TestGame::Tap(const std::string& panel, const std::string& widget) {
    engine::Node* n = Widget(panel, widget);
    if (!n) return;
    const engine::Rect r = n->ScreenRect();
    // The centre of a widget at x 100 with width 40 is 120. The press goes to the engine by
    // position alone, so another panel covering that point can take it.
    const engine::Vec2 c{r.x + r.w / 2, r.y + r.h / 2};
    engine().PointerDown(c);
    engine().PointerUp(c);
}

bool TestGame::Type(const std::string& panel, const std::string& widget, const std::string& text) {
    engine::Node* n = Widget(panel, widget);
    auto* in = n ? n->GetComponent<engine::InputField>() : nullptr;
    if (!in || !n->activeInHierarchy()) return false;
    in->SetText(text);
    // Passes the field's own text, not the argument, so the handler sees what SetText actually
    // stored.
    if (in->onEndEdit) in->onEndEdit(in->text);
    return true;
}

std::string TestGame::TextOf(const std::string& panel, const std::string& widget) {
    engine::Node* n = Widget(panel, widget);
    if (!n) return {};
    // The order decides the answer: an input field's own text is used only when no Text sits on
    // the widget or below it.
    if (auto* t = n->GetComponent<engine::Text>()) return t->text;
    if (auto* t = n->GetComponentInChildren<engine::Text>()) return t->text;
    if (auto* in = n->GetComponent<engine::InputField>()) return in->text;
    return {};
}

bool TestGame::IsShown(const std::string& panel, const std::string& widget) {
    engine::Node* n = Widget(panel, widget);
    return n && n->activeInHierarchy();
}
