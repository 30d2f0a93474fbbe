#pragma once
#include <functional>
#include <string>

#include "core/BaseView.h"

// The settings: the player's number and the players' group to copy, the sound and shadow
// switches, the ways to the data reset, the gift codes and the guide page, and a desktop page
// of accessibility choices.
struct Accessibility;

class SettingView : public BaseView {
  public:
    // The players' group is offered once more than four rewarded videos have paid out on this
    // device. The HUD's group button reads the same rule.
    static bool qqOpen();
    static std::string qqString();

    void idBtnHandler();
    void qqBtnHandler();
    void soundBtnHandler();
    void shadowBtnHandler();
    void resetGameHandler();
    void giftBtnHandler();
    void DescBtnHandler();

    engine::Node* idBtn = nullptr;
    engine::Node* giftBtn = nullptr;
    engine::Node* qqBtn = nullptr;
    engine::Text* idBtnTxt = nullptr;
    engine::Text* qqBtnTxt = nullptr;
    engine::Text* soundBtnTxt = nullptr;
    engine::Text* shadowBtnTxt = nullptr;
    // The desktop page: text size, accessibility mode, reduced motion, frame rate.
    engine::Node* desktopPage = nullptr;
    engine::Text* textScaleTxt = nullptr;
    engine::Text* accessModeTxt = nullptr;
    engine::Text* motionTxt = nullptr;
    engine::Text* frameRateTxt = nullptr;
    engine::Text* notifyTxt = nullptr;

  protected:
    void Awake() override;
    void ShowDesktopPage(bool shown);
    void ChangeAccess(const std::function<void(Accessibility&)>& change);
    void Start() override;
    void Update(float deltaTime) override;
};
