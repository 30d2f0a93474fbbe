#pragma once
#include <vector>

#include "core/BaseView.h"

class BagListItem;
class GoodsItem;
namespace engine {
class Text;
}

// The bag: the goods held, five to a row by id, and the composition of the selected material
// into the next level.
class BagView : public BaseView {
  public:
    // At most this many goods are laid out.
    static constexpr int kMaxShown = 201;
    static constexpr int kVisibleRows = 5;

    void ShowSelf() override;
    // Compose one set; compose as many sets as are held.
    void comBtn1Handler();
    void comBtn2Handler();

    GoodsItem* selected() const { return selectItem; }
    int compRatio() const { return compRatioValue; }
    int rowsCreated() const { return static_cast<int>(list.size()); }
    int cellsCreated() const;
    // Scrolls the list by whole rows (positive: further down the bag).
    void ScrollRows(int rows);
    int firstRow() const { return firstRow_; }

  protected:
    void Awake() override;
    void Start() override;

  private:
    void UpdateBagList();
    void SetSelect(GoodsItem* item);
    void Compose(bool all);
    void SureCompose(int id, bool all);
    void rationCallback(int id);
    BagListItem* AddRow();
    void PlaceRows();

    std::vector<BagListItem*> list;
    engine::Node* rowParent = nullptr;
    engine::Node* CompPanel = nullptr;
    engine::Text* descTxt = nullptr;
    GoodsItem* good1 = nullptr;
    GoodsItem* good2 = nullptr;
    engine::Text* numberTxt = nullptr;
    engine::Node* compRedPoint = nullptr;
    engine::Text* compDescTxt = nullptr;
    int compRatioValue = 0;
    GoodsItem* selectItem = nullptr;
    int compNumber = 2;
    int shownRows_ = 1;
    int firstRow_ = 0;
    float dragRest_ = 0;
};
