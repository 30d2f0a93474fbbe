/*
 * Gets the player from the start screen into the game once a time is known. An accepted press
 * sends the first request at once and, if the game has not started by then, the second half a
 * second later. Either answer sets the server time and calls StartGame, which lets only the first
 * through to the login. Failures are counted per press in a shared counter that each request
 * carries with it.
 */
#include "services/CreateView.h"

#include "core/Game.h"
#include "core/GameManager.h"
#include "engine/Digest.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "model/GameModel.h"
#include "services/PlatformAccountManager.h"
#include "services/TimeProtocol.h"

void CreateView::Awake() {
    BaseView::Awake();
    Handler("EnterHandler", [this] { EnterHandler(); });
    tips_ = BindNode("tips");
    tipsTxt_ = Bind<engine::Text>("tipsTxt");
    if (tips_) tips_->SetActive(false);
}

void CreateView::Update(float deltaTime) {
    // At zero or below no tip is showing. A new ShowTip sets the full time again, so a repeated
    // tip stays up longer instead of ending early.
    if (tipLeft_ <= 0) return;
    tipLeft_ -= deltaTime;
    if (tipLeft_ <= 0 && tips_) tips_->SetActive(false);
}

void CreateView::ShowTip(const std::string& msg) {
    if (tipsTxt_) tipsTxt_->text = msg;
    if (tips_) tips_->SetActive(true);
    tipLeft_ = kTipSeconds;
}

CreateView::PressFailures CreateView::CurrentPress() {
    // The request methods are public and may run before a press has made a counter, so one is made
    // here on demand.
    if (!press_) press_ = std::make_shared<int>(0);
    return press_;
}

// Each press sends at most two requests; the second is only sent while no time has come.
void CreateView::RequestFailed(const PressFailures& press) {
    if (++*press < 2 || isStarGame) return;
    ShowTip(kNetworkTip);
}

void CreateView::OnDestroy() {
    requests_.clear();
}

void CreateView::ShowSelf() {
    BaseView::ShowSelf();
    isStarGame = false;
    // On a first start the login and the check run while the player looks at this screen.
    PlatformAccountManager::Instance().SdkLogin(Callback());
}

void CreateView::EnterHandler() {
    const float now = engine().clock().realtimeSinceStartup();
    // Presses less than a second after the last accepted one are dropped: after one at 10.0, 10.6
    // is ignored and 11.0 counts. The test for zero lets the first press through even in the
    // clock's first second.
    if (clickEnterTime > 0 && now - clickEnterTime < 1) return;
    clickEnterTime = now;
    // A fresh counter, not a reset: requests of an earlier press still hold the old one, so their
    // late failures do not count against this press.
    press_ = std::make_shared<int>(0);
    HttpRequestTimestamp1();
    GameManager::Instance().AddTimer(Callback::Bound(*this,
                                                     [this] {
                                                         if (!isStarGame) HttpRequestTimestamp2();
                                                     }),
                                     0.5f, 1);
}

void CreateView::Send(engine::HttpRequest request, engine::HttpCallback onDone) {
    // Finished calls are dropped before each send, so repeated presses do not pile up handles.
    std::erase_if(requests_, [](const engine::HttpCall& c) { return !c.active(); });
    request.timeoutSeconds = Game::Current().config().services.timeoutSeconds;
    requests_.push_back(engine().http().Send(std::move(request), std::move(onDone)));
}

void CreateView::HttpRequestTimestamp1() {
    engine::HttpRequest req;
    req.url = Game::Current().config().services.timestamp1 + kPath1;
    Send(std::move(req), [this, press = CurrentPress()](const engine::HttpResponse& res) {
        if (!IsAlive()) return;
        if (!res.ok) {
            engine().log().Error("HttpRequestTimestamp1：" + res.error);
            RequestFailed(press);
            return;
        }
        // An answer without a readable time counts as a failure just like a failed transfer.
        const auto ms = timeproto::PublicTime(res.body);
        if (!ms) {
            RequestFailed(press);
            return;
        }
        // The last answer wins, even after the other service has set the time.
        GameModel::Instance().SetServerTime(static_cast<int>(*ms / 1000));
        StartGame();
    });
}

void CreateView::HttpRequestTimestamp2() {
    const auto& config = Game::Current().config();
    engine::HttpRequest req;
    req.method = "POST";
    req.url = config.services.timestamp2 + kPath2;
    req.headers = {{"Content-Type", "application/json;charset=utf-8"}};
    req.body =
        timeproto::SignedRequestBody(engine().random().Range(0, 1000000), config.timeSignKey);
    // The status is not looked at: a failed request has no usable body.
    Send(std::move(req), [this, press = CurrentPress()](const engine::HttpResponse& res) {
        if (!IsAlive()) return;
        const auto ms = timeproto::SignedTime(res.body);
        if (!ms) {
            RequestFailed(press);
            return;
        }
        // Unlike the first request, this one never replaces a time already set. Milliseconds
        // become whole seconds: 1700000000123 gives 1700000000.
        if (GameModel::Instance().serverTime != 0) return;
        GameModel::Instance().SetServerTime(static_cast<int>(*ms / 1000));
        StartGame();
        engine().log().Info("HttpRequestTimestamp2：" + std::to_string(*ms));
    });
}

void CreateView::StartGame() {
    if (isStarGame) return;
    // Set before the login is asked for, so a second answer arriving while the login is still
    // running cannot enter the game twice.
    isStarGame = true;
    PlatformAccountManager::Instance().SdkLogin(Callback::Bound(*this, [this] {
        GameManager::Instance().EnterGame();
        CloseHandler();
    }));
}

std::string CreateView::GetMD5Hash(const std::string& str) {
    return engine::Md5UpperHex(str);
}
