#pragma once
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/BaseView.h"
#include "model/GoodsInfo.h"
#include "model/ProVo.h"

class GoodsItem;
namespace engine {
class Text;
}

// Forging the six pieces: strengthen, advance, raise quality and wash, one tab each.
class EquipView : public BaseView {
  public:
    // The pending wash roll of each piece by id: kept while the game runs (across openings of
    // the panel), never stored, so a restart forgets it.
    static std::map<int, std::vector<ProVo>>& equipWashProList();

    void ShowSelf() override;
    void SetTab(int index);
    void tab1Handler() { SetTab(0); }
    void tab2Handler() { SetTab(1); }
    void tab3Handler() { SetTab(2); }
    void tab4Handler() { SetTab(3); }
    // The action button: one raise on the upgrade tabs, a roll on the wash tab.
    void btnHandler();
    // Applies the pending roll.
    void replaceBtnHandler();
    void UpdateData();

    int tabIndex() const { return tabIndex_; }
    // The slot index of the selected piece; -1 before the first layout.
    int selectIndex() const { return selectIndex_; }

  protected:
    void Awake() override;
    void Start() override;

  private:
    void SetSelect(GoodsItem* item);
    void completeHandler();
    void SetWaskProList(const std::vector<ProVo>* list, const std::vector<ProVo>* stepList);
    std::shared_ptr<GoodsInfo> piece() const;
    int CostId(const GoodsInfo& piece) const;
    void UpdateWash(GoodsInfo& piece);
    void UpdateUpgrade(GoodsInfo& piece);

    std::array<GoodsItem*, 6> goodsList{};
    GoodsItem* goodItem = nullptr;
    GoodsItem* selectItem = nullptr;
    int selectIndex_ = -1;
    std::array<engine::Node*, 4> tabList{};
    int tabIndex_ = 0;
    std::array<engine::Node*, 4> tabRedPoint{};
    engine::Node* btnRedPoint = nullptr;
    engine::Text* proTxt1 = nullptr;
    engine::Text* proTxt2 = nullptr;
    engine::Node* proArrow = nullptr;
    engine::Node* panel1 = nullptr;
    GoodsItem* costGood = nullptr;
    engine::Text* costGoodTxt = nullptr;
    engine::Text* btnTxt = nullptr;
    engine::Node* panel2 = nullptr;
    engine::Text* coinTxt = nullptr;
    engine::Node* upTips = nullptr;
    std::optional<std::vector<ProVo>> washProList;
};
