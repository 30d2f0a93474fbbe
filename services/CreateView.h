#pragma once
#include <string>
#include <vector>

#include "core/BaseView.h"
#include "engine/Http.h"

// The start screen: starts the platform login when shown; the enter button fetches the trusted
// time (the public time service, then half a second later the maker's as a fallback) and, once
// a time is in, has the platform login enter the game.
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

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void StartGame();
    void Send(engine::HttpRequest request, engine::HttpCallback onDone);

    // The screen's own requests: abandoned when it closes, so late answers are never handled.
    std::vector<engine::HttpCall> requests_;
};
