#pragma once
#include "core/BaseView.h"

// The gift-code panel: a promotional code, a code of the player's own and codes of the day pay
// experience and diamonds once; a hidden code switches debug mode on. Codes are checked on the
// device (activities/GiftCode.h) against the trusted clock.
class GiftView : public BaseView {
  public:
    void okBtnHandler();

    engine::InputField* input = nullptr;

    static constexpr int kPromoExp = 20000;
    static constexpr int kNumericExp = 50000;
    static constexpr int kMoney = 5000;

  protected:
    void Awake() override;
};
