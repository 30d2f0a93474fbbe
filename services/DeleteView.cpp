/*
 * Checks the typed word, closes the panel and leaves the erase to the notice's callback. ResetData
 * is static, so it does not depend on the closed panel.
 */
#include "services/DeleteView.h"

#include "core/Game.h"
#include "core/Notices.h"
#include "engine/Engine.h"
#include "engine/Strings.h"
#include "engine/Widgets.h"
#include "model/GameModel.h"

void DeleteView::Awake() {
    BaseView::Awake();
    input = Bind<engine::InputField>("input");
    Handler("okBtnHandler", [this] { okBtnHandler(); });
}

void DeleteView::okBtnHandler() {
    if (engine::Trim(input ? input->text : std::string()) != "删除") {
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
    // DeleteAllExcept can only keep what is stored, so a number that is missing or differs in the
    // store is written from the model first.
    if (prefs.GetInt("userId", 0) != userId) prefs.SetInt("userId", userId);
    prefs.DeleteAllExcept("userId");
    prefs.Save();
    e.platform().Quit();
}
