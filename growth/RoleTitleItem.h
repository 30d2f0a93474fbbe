#pragma once
#include <string>
#include <vector>

#include "core/BaseView.h"
#include "model/ProVo.h"
#include "model/Titles.h"

namespace engine {
class Image;
class Node;
class Text;
}  // namespace engine

// One row of the title list. The title rules themselves are the record's (model/Titles.h).
class RoleTitleItem : public BaseView {
  public:
    static constexpr const auto& titleList = titles::titleList;

    static std::string GetDesc(int id, bool& isOpen) { return titles::GetDesc(id, isOpen); }
    static std::vector<ProVo> GetProList(int id) { return titles::GetProList(id); }
    static std::string GetSprite(int id) { return titles::GetSprite(id); }
    // Unlocks every title whose condition holds; a new one recomputes fight power (unless this
    // is that recomputation) and opens the dialog for the newest of them.
    static void CheckOpen(bool isCalculateFight);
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
