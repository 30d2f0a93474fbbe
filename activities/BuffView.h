#pragma once
#include <string>

#include "core/BaseView.h"

// The double-experience buff panel: the time left, and more bought by watching a rewarded
// video while less than a day is left.
class BuffView : public BaseView {
  public:
    // A day: the cap of the offline payment and the buff time from which no more is sold. The
    // HUD's buff red point reads it too.
    static constexpr int maxTime = 86400;

    static std::string GetTimeStr(int time);
    // The buy button: a rewarded video, then three more hours.
    void OpenHandleer();

    engine::Text* timeTxt = nullptr;
    engine::Node* openBtn = nullptr;
    engine::Node* closeBtn = nullptr;
    engine::Node* btn = nullptr;

  protected:
    void Awake() override;
    void Update(float deltaTime) override;
};
