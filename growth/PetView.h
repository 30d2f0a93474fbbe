#pragma once
#include <string>
#include <vector>

#include "core/BaseView.h"
#include "model/ProVo.h"

namespace engine {
class Image;
class Node;
class Text;
}  // namespace engine

// The pet panel, and the pet's rules: activation level, essence, properties and red points.
class PetView : public BaseView {
  public:
    static constexpr int open_lev = 50;   // activation; also opens the pet dungeon
    static constexpr int good_id = 6000;  // pet essence, 10 pet experience each

    // The pet panel, or the egg while no pet has hatched (the HUD's pet button).
    static void OpenView();
    // The HUD's pet button: from the activation level, essence owned or today's play unused.
    static bool GetRedPoint();
    static bool GetRedPoint1();
    // True while today's play is unused; isSet marks it used first.
    static bool GetRedPoint2(bool isSet);
    // The pet's properties at level pet_lev + next; none before it hatches.
    static std::vector<ProVo> GetProList(int next);
    // The day's play key, "pet_1_<year>_<month>_<day>" of the trusted date.
    static std::string InteractKey();
    // The pet's picture for its level: a look of its own for levels 1-4, 5-9 and 10 on.
    static std::string Sprite(int petLev);

    void ShowSelf() override;
    void UpdateData();
    void upBtnHandler();
    void interactBtnHandler();
    void followBtnHandler();

    int goodsNumber = 0;  // essence owned at the last refresh

  protected:
    void Awake() override;
    void Start() override;

  private:
    engine::Image* petIcon = nullptr;
    engine::Text* nameTxt = nullptr;
    engine::Image* bar = nullptr;
    engine::Text* barTxt = nullptr;
    engine::Text* proTxt1 = nullptr;
    engine::Text* proTxt2 = nullptr;
    engine::Text* followTxt = nullptr;
    engine::Text* goodsTxt = nullptr;
    engine::Node* redPoint = nullptr;
    engine::Node* interactBtn = nullptr;
};
