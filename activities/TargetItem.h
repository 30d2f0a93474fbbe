#pragma once

#include "core/BaseView.h"

// One goal ladder of the target panel. Target 0 leads into the chapter challenge; 1..5 are
// rungs of equipment strengthening, advancement, quality, washes and hero level. Each rung met
// is claimed for 200 diamonds and the ladder climbs one rung.
class TargetItem : public BaseView {
  public:
    static constexpr int kCount = 6;
    static constexpr int kAward = 200;

    void SetData(int targetId);
    void goBtnHandler();
    void awardBtnHandler();
    // Records target 0's rung as won, after a challenge entered from it was won.
    static void ChallBossComplete();
    static int& challBossLev();

    int targetId = 0;
    int completeLev = 0;
    int getLev = 0;
    int currLev = 1;

    engine::Text* nameTxt = nullptr;
    engine::Node* goBtn = nullptr;
    engine::Node* awardBtn = nullptr;
    engine::Node* completeTxt = nullptr;
    engine::Node* openTxt = nullptr;

  protected:
    void Awake() override;

  private:
    void EnterChallenge();
};
