#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/BaseView.h"
#include "engine/Http.h"

// The start screen: starts the platform login when shown; the enter button fetches the trusted
// time (the public time service, then half a second later the maker's as a fallback) and, once
// a time is in, has the platform login enter the game. When both requests of a press have
// failed, a tip on the screen says so (the overlay's tips are not open yet).
class CreateView : public BaseView {
  public:
    void ShowSelf() override;
    void EnterHandler();
    void HttpRequestTimestamp1();
    void HttpRequestTimestamp2();
    // Upper-case hexadecimal MD5 of the text's UTF-8 bytes.
    static std::string GetMD5Hash(const std::string& str);

    float clickEnterTime = 0;  // real time of the last accepted press
    bool isStarGame = false;   // StartGame has run since the screen was shown

    static constexpr const char* kPath1 = "/gw/mtop.common.getTimestamp/";
    static constexpr const char* kPath2 = "/plovetta/api/getTime";
    static constexpr const char* kNetworkTip =
        "网络开小差了，没能连上时间服务\n请再点一次「进入游戏」重试";
    static constexpr float kTipSeconds = 3;

  protected:
    void Awake() override;
    void Update(float deltaTime) override;
    void OnDestroy() override;

  private:
    // The failures among one press's requests; the tip shows when both have failed.
    using PressFailures = std::shared_ptr<int>;
    PressFailures CurrentPress();
    void RequestFailed(const PressFailures& press);
    void ShowTip(const std::string& msg);
    void StartGame();
    void Send(engine::HttpRequest request, engine::HttpCallback onDone);

    // The screen's own requests: abandoned when it closes, so late answers are never handled.
    std::vector<engine::HttpCall> requests_;
    PressFailures press_;
    engine::Node* tips_ = nullptr;
    engine::Text* tipsTxt_ = nullptr;
    float tipLeft_ = 0;
};
