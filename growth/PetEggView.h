#pragma once
#include "core/BaseView.h"

namespace engine {
class Text;
}

// The pet's egg before it hatches: the level it needs and the activate button.
class PetEggView : public BaseView {
  public:
    void ShowSelf() override;
    void openBtnHandler();

  protected:
    void Awake() override;

  private:
    engine::Text* timeTxt = nullptr;
};
