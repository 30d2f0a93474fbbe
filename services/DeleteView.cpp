#include "services/DeleteView.h"

#include "core/Game.h"
#include "core/Notices.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "model/GameModel.h"

namespace {
std::string Trim(const std::string& s) {
    const char* ws = " \t\r\n\f\v";
    const auto first = s.find_first_not_of(ws);
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(ws) - first + 1);
}
}  // namespace

void DeleteView::Awake() {
    BaseView::Awake();
    input = Bind<engine::InputField>("input");
    Handler("okBtnHandler", [this] { okBtnHandler(); });
}

void DeleteView::okBtnHandler() {
    if (Trim(input ? input->text : std::string()) != "删除") {
        Notices::Instance().ShowTips("输入字符不正确");
        return;
    }
    CloseHandler();
    Notices::Instance().ShowAlert("删除成功,请重新启动游戏", Callback(&DeleteView::ResetData),
                                  true);
}

void DeleteView::ResetData() {
    auto& e = Game::Current().engine();
    // Nothing updates any more: no timer, actor or panel writes a key after the erase.
    e.sceneRoot().SetActive(false);
    e.uiRoot().SetActive(false);
    auto& prefs = e.prefs();
    const std::int32_t userId = GameModel::Instance().userId;
    if (prefs.GetInt("userId", 0) != userId) prefs.SetInt("userId", userId);
    prefs.DeleteAllExcept("userId");
    prefs.Save();
    e.platform().Quit();
}
