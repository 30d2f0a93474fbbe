#pragma once
#include <vector>

#include "core/BaseView.h"

class TargetItem;

// The six goal ladders: row i shows target i, refilled on every opening.
class TargetView : public BaseView {
  public:
    void ShowSelf() override;

    std::vector<TargetItem*> list;

  protected:
    void Awake() override;
    void Start() override;
};
