/*
 * Gathers the row components on waking, then refills them by list position on each showing or
 * record change.
 */
#include "activities/TargetView.h"

#include <string>

#include "activities/TargetItem.h"

void TargetView::Awake() {
    BaseView::Awake();
    // A row missing here shifts later rows to lower indexes.
    for (int i = 0; i < TargetItem::kCount; ++i)
        if (engine::Node* row = BindNode("item" + std::to_string(i)))
            if (auto* item = row->GetComponent<TargetItem>()) list.push_back(item);
}

void TargetView::Start() {
    OnRecordChanged([this] { ShowSelf(); });
}

void TargetView::ShowSelf() {
    BaseView::ShowSelf();
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->SetData(static_cast<int>(i));
}
