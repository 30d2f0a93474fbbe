#pragma once
#include <string>

#include "core/BaseView.h"

class GoodsItem;

// One row of the activity list: the diamond claim (id 0) or one of the six dungeons (1..6).
class ActivityItem : public BaseView {
  public:
    static constexpr int kCount = 7;

    void SetData(int actId);
    std::string GetName() const { return GetName(actId); }
    static std::string GetName(int actId);
    static int GetOpenLev(int actId);
    static bool GetRedPoint(int actId);
    // The HUD's activity button: any of ids 0..5 (the pet dungeon is not counted).
    static bool GetAllRedPoint();
    void UpdateMoneyTimes();

    void moneyBtnHandler();
    void goBtnHandler();
    void timesBtnHandler();
    void completeBtnHandler();

    int actId = 0;
    int useTimes = 0;
    int maxTimes = 0;
    bool isUpdateMoneyTimes = false;
    int getMoney = 0;

    engine::Text* nameTxt = nullptr;
    engine::Node* goodSlot = nullptr;  // where the item cell goes
    GoodsItem* good = nullptr;         // made on first use, for the material dungeons
    engine::Node* goBtn = nullptr;
    engine::Node* completeBtn = nullptr;
    engine::Node* moneyBtn = nullptr;
    engine::Node* timesBtn = nullptr;
    engine::Text* moneyTxt = nullptr;
    engine::Text* openTxt = nullptr;
    engine::Node* completeTxt = nullptr;
    engine::Node* redPoint = nullptr;
    engine::Text* numTxt = nullptr;  // "coinIcon/num": the claim amount

  protected:
    void Awake() override;
    void Update(float deltaTime) override;

  private:
    void UpdateRedPoint();
    void AddUseTimes(int times);
    void Enter();
    static int GetMoneyTimes();
    static void addMoneyTimes();
};
