#pragma once
#include <memory>
#include <vector>

#include "core/BaseView.h"
#include "core/SceneType.h"
#include "core/Timer.h"
#include "model/GoodsInfo.h"

class GoodsItem;

// The end of every dungeon attempt: shows the reward, pays it on the claim (doubled by an
// advertisement or the buff), then enters the next attempt or returns to the hang-up scene.
class ResultView : public BaseView {
  public:
    // The result of `times` attempts of the scene; counts down while attempts remain today.
    void SetData(SceneType sceneId, int times);
    void btn1Handler();
    void btn2Handler();

    engine::Toggle* toggle = nullptr;
    engine::Text* nameTxt = nullptr;
    engine::Text* timesTxt = nullptr;
    engine::Node* btn1 = nullptr;
    engine::Text* btnTxt1 = nullptr;
    engine::Node* btn2 = nullptr;
    engine::Node* exp = nullptr;
    engine::Node* coin = nullptr;
    engine::Text* expTxt = nullptr;
    engine::Text* coinTxt = nullptr;
    std::vector<GoodsItem*> goods;

    int mult = 1;
    int actId = 0;
    bool autoNext = false;
    std::shared_ptr<Timer> timer;
    int result_exp = 0;
    int result_coin = 0;
    std::vector<GoodsInfo> result_goods;
    // Set by the sweep: no kill paid the experience shown, so the claim pays it.
    bool sweep = false;

    // btn1's two places: centred alone, or beside the advertisement button.
    static constexpr float kBtnCentreX = 190;
    static constexpr float kBtnSideX = 340;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    float goodsCentre_ = 0;  // where the shown cells are centred, as laid out
    void UpdateBtn(int time);
    void CentreGoods();
    void getAward();
    void StopTimer();
    void AddGoods(int id, int count);

    // What the claim of this SetData paid as a multiple (0 before it); an ad that finishes
    // after the claim pays the rest.
    std::shared_ptr<int> paid_;
};
