#pragma once
#include <cstdint>
#include <string>

#include "core/BaseView.h"

// The heads-up display of play: level, chapter, currencies, scene and progress, both health
// bars, the experience bar, the buff time and the buttons of the feature panels. Numbers and
// red points are redrawn on the first frame after the refresh flag is set, whatever number of
// times it was set.
class MainUI : public BaseView {
  public:
    // The HUD, or null before it is opened.
    static MainUI* Instance();
    static bool& gameUpdate();

    void Set_myHp(float hp);
    void Set_otherHp(float hp);
    void Set_lev(int value);
    void Set_layer(int value);
    void Set_money(int value);
    void Set_coin(int value);

    void btn1Handler();
    void btn2Handler();
    void btn3Handler();
    void btn4Handler();
    void btn5Handler();
    void btn6Handler();
    void lotteryHandler();
    void buffHandler();
    void settingBtnHandler();
    void qqBtnHandler();
    void cheatBtnHandler();
    void DescBtnHandler();
    void moreBtnHandler();

    engine::Text* levTxt = nullptr;
    engine::Text* moneyTxt = nullptr;
    engine::Text* coinTxt = nullptr;
    engine::Text* layerTxt = nullptr;
    engine::Image* hpBar1 = nullptr;
    engine::Image* hpBar2 = nullptr;
    engine::Text* hpTxt1 = nullptr;
    engine::Text* hpTxt2 = nullptr;
    engine::Text* sceneTxt = nullptr;
    engine::Text* buffTxt = nullptr;
    engine::Node* buffRedPoint = nullptr;
    engine::Node* iconRedPoint2 = nullptr;
    engine::Node* iconRedPoint3 = nullptr;
    engine::Node* iconRedPoint4 = nullptr;
    engine::Node* iconRedPoint6 = nullptr;
    engine::Node* lotteryPoint = nullptr;
    engine::Image* expBar = nullptr;
    engine::Node* cheatBtn = nullptr;
    engine::Node* descBtn = nullptr;
    engine::Node* moreBtn = nullptr;
    engine::Node* qqBtn = nullptr;

  protected:
    void Awake() override;
    void Update(float deltaTime) override;
    void OnDestroy() override;

  private:
    void Refresh();
    static void SetBar(engine::Image* bar, engine::Text* txt, float hp);

    std::int32_t buffTime = 0;
    std::int32_t shownBuffTime_ = -1;  // the buff text is rewritten only when the second changes
    std::int32_t expLev_ = -1;         // level whose requirement upLevExp_ holds
    std::int32_t upLevExp_ = 1;
};
