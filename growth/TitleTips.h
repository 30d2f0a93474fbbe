#pragma once
#include "core/BaseView.h"

namespace engine {
class Image;
}

// The new-title dialog: shows the title and offers to wear it.
class TitleTips : public BaseView {
  public:
    // The dialog for the newest unlocked title (model/Titles.h); nothing before one unlocks.
    static void OpenNewest();

    void SetData(int id);
    void okBtnHandler();

    int titleId = 0;

  protected:
    void Awake() override;

  private:
    engine::Image* image = nullptr;
};
