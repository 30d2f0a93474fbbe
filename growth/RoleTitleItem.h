#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/BaseView.h"
#include "model/ProVo.h"

namespace engine {
class Image;
class Node;
class Text;
}  // namespace engine

// One row of the title list, and the title rules: what unlocks each title, what it adds and its
// picture. Titles unlock for good and add their properties whether worn or not.
class RoleTitleItem : public BaseView {
  public:
    static constexpr std::array<int, 12> titleList = {1001, 1002, 1003, 1004, 1005, 1006,
                                                      2001, 2002, 2003, 3001, 3002, 3003};

    // The condition text with its progress; isOpen tells whether the condition holds now.
    static std::string GetDesc(int id, bool& isOpen);
    static std::vector<ProVo> GetProList(int id);
    static std::string GetSprite(int id);
    // Unlocks every title whose condition holds; a new one recomputes fight power (unless this
    // is that recomputation) and opens the dialog for the newest of them.
    static void CheckOpen(bool isCalculateFight);
    // The properties of every unlocked title, in list order.
    static std::vector<ProVo> UnlockedPros();
    // Advanced treasure draws for life (the lottery's "lottery_times1").
    static int GetTotalTimes1();
    // Set when the worn title changes: the role panel refills its rows on its next frame.
    static bool& update();

    // A new row from "Panel/RoleTitleItem" in slot.
    static RoleTitleItem* Create(engine::Node& slot);

    void SetTitleId(int id);
    void dressBtnHandler();
    void offBtnHandler();

    int titleId = 0;

  protected:
    void Awake() override;

  private:
    engine::Image* title = nullptr;
    engine::Text* descTxt = nullptr;
    engine::Text* proTxt = nullptr;
    engine::Node* dressBtn = nullptr;
    engine::Node* offBtn = nullptr;
    engine::Node* noTxt = nullptr;
};
