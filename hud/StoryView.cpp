#include "hud/StoryView.h"

#include <cmath>

#include "core/Game.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"

namespace {

struct StoryStatics {
    Callback callback;
};

// One entry per character; the text is all in the basic plane, so a character is one UTF-16
// unit, as the typing counts them.
std::vector<std::string> Characters(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = 1;
        while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

const std::string StoryView::desc =
    "这是一个充满妖域的世界\n这里有着各种各样的妖怪\n它们根据等级的不同分在不同章节\n"
    "它们咆哮着，怒吼着\n将房屋摧毁，啃食死去村民的骨肉\n与此同时，一只猴子出现在不远的山谷\n"
    "他手持木棍与妖怪抗衡\n故事也在此开始…";

Callback& StoryView::callback() {
    return Game::Current().Get<StoryStatics>().callback;
}

void StoryView::ShowStory(Callback cb) {
    auto& prefs = Game::Current().engine().prefs();
    if (prefs.GetInt("story", 0) != 0) {
        cb();
        return;
    }
    // Stored before it plays: closing the app during the story does not show it again.
    prefs.SetInt("story", 1);
    callback() = std::move(cb);
    GameManager::Instance().OpenView("StoryView");
}

void StoryView::Awake() {
    BaseView::Awake();
    mask = Bind<engine::Image>("mask");
    descTxt = Bind<engine::Text>("descTxt");
}

void StoryView::ShowSelf() {
    BaseView::ShowSelf();
    number = 0;
    arr = Characters(desc);
    Reveal();
    time = 100;  // the first character comes on the first frame
}

// The text always holds every line of the story, the untyped ones empty, so the block keeps the
// story's full height: its lines are laid out once, and each character appears where it stays
// (left-aligned, and no line of the story is wider than the box).
void StoryView::Reveal() {
    if (!descTxt) return;
    std::string shown;
    int breaks = 0;
    for (std::size_t i = 0; i < arr.size(); ++i) {
        if (static_cast<int>(i) < number)
            shown += arr[i];
        else if (arr[i] == "\n")
            ++breaks;
    }
    descTxt->text = shown + std::string(static_cast<std::size_t>(breaks), '\n');
}

void StoryView::Update(float) {
    // Real time: unaffected by any slowing of game time.
    time += engine().clock().deltaTime();
    if (time <= 0.2f) return;
    time = 0;
    if (number < static_cast<int>(arr.size())) {
        ++number;
        Reveal();
        return;
    }
    time = -10000;  // no further step while the fade runs
    FadeOut();
}

void StoryView::FadeOut() {
    engine::Node* owner = mask ? &mask->node() : &node();
    const engine::Color base = descTxt ? descTxt->color : engine::Color{};
    engine().tweens().Value(
        owner, 1, 0, 1,
        [this, base](float v) {
            if (!descTxt) return;
            descTxt->color = base;
            descTxt->color.a = static_cast<unsigned char>(std::lround(v * base.a));
        },
        [this] {
            CloseHandler();
            Callback done = std::move(callback());
            callback() = Callback();
            done();
        });
}
