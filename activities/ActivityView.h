#pragma once
#include <vector>

#include "core/BaseView.h"

class ActivityItem;

// The daily activities: row i shows activity i, refilled on every opening.
class ActivityView : public BaseView {
  public:
    void ShowSelf() override;

    std::vector<ActivityItem*> list;

  protected:
    void Awake() override;
    void Start() override;

  private:
    float top_ = 0;     // the first row's place, as laid out
    float stride_ = 0;  // from one row to the next
};
