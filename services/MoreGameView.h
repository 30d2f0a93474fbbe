#pragma once
#include "core/BaseView.h"

// More games: one button to the game's page in the platform's store.
class MoreGameView : public BaseView {
  public:
    void moreBtnHandler();

  protected:
    void Awake() override;
};
