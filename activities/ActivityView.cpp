/*
 * Collects the activity rows, fills them from the model and closes the gaps left by hidden ones.
 * Awake measures the layout once; ShowSelf relies on those figures whenever it runs, on opening or
 * on a record change.
 */
#include "activities/ActivityView.h"

#include <string>

#include "activities/ActivityItem.h"

void ActivityView::Awake() {
    BaseView::Awake();
    for (int i = 0; i < ActivityItem::kCount; ++i)
        if (engine::Node* row = BindNode("item" + std::to_string(i)))
            if (auto* item = row->GetComponent<ActivityItem>()) list.push_back(item);
    if (list.empty()) return;
    // Measured before ShowSelf moves any row; later positions no longer show the original spacing.
    top_ = list.front()->node().localPosition.y;
    if (list.size() > 1) stride_ = list[1]->node().localPosition.y - top_;
}

void ActivityView::Start() {
    OnRecordChanged([this] { ShowSelf(); });
}

void ActivityView::ShowSelf() {
    BaseView::ShowSelf();
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->SetData(static_cast<int>(i));
    // A hidden row (the diamond claim below its level) leaves no gap: the rows close up.
    float y = top_;
    for (ActivityItem* row : list) {
        if (!row->node().activeSelf()) continue;
        // With the top at 0 and a stride of -100, a hidden first row puts the second at 0 and the
        // third at -100.
        row->node().localPosition.y = y;
        y += stride_;
    }
}
