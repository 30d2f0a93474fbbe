/*
 * Declares the role panel, which switches between a properties tab and a titles tab and refills
 * the title rows when the worn title changes.
 */
#pragma once
#include <vector>

#include "core/BaseView.h"

class GoodsItem;
class RoleTitleItem;
namespace engine {
class Image;
class Node;
class Text;
}  // namespace engine

// The role panel: the hero's properties with the worn equipment, and the title list.
class RoleView : public BaseView {
  public:
    void ShowSelf() override;
    void Update(float deltaTime) override;
    void tab1Handler() { SetTab(0); }
    void tab2Handler() { SetTab(1); }
    void SetTab(int index);

    // Set by SetTab: 0 for the properties, 1 for the titles.
    int tabIndex = 0;
    const std::vector<RoleTitleItem*>& titleList() const { return titleList_; }

  protected:
    void Awake() override;

  private:
    void ShowPros();
    void ShowTitles();

    std::vector<engine::Node*> tabList;
    engine::Node* proPanel = nullptr;
    engine::Image* proTitle = nullptr;
    engine::Text* levTxt = nullptr;
    engine::Text* fightTxt = nullptr;
    engine::Text* proTxt1 = nullptr;
    engine::Text* proTxt2 = nullptr;
    // In the order of the model's equipList; an entry may be null.
    std::vector<GoodsItem*> goodsList;
    engine::Node* titlePanel = nullptr;
    // In the order of RoleTitleItem::titleList, from which each row gets its id; an entry may be
    // null.
    std::vector<RoleTitleItem*> titleList_;
};
