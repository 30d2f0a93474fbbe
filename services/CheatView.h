#pragma once
#include <array>

#include "core/BaseView.h"

// The debug panel, reachable while debug mode is on: reset the record, set the level, the
// equipment's strength, step or quality, the chapter, and fast-forward by cycles. Button N
// reads field N. No messages: the effects show on the HUD and in the other panels.
class CheatView : public BaseView {
  public:
    void btn0Handler();
    void btn1Handler();
    void btn2Handler();
    void btn3Handler();
    void btn4Handler();
    void btn5Handler();
    void btn6Handler();

    std::array<engine::InputField*, 7> input{};
    engine::Text* progressTxt = nullptr;

  protected:
    void Awake() override;
    void Start() override;
    void Update(float deltaTime) override;
};
