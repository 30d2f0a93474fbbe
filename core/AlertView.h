#pragma once
#include <string>

#include "core/BaseView.h"
#include "core/Callback.h"

// The game's one message dialog: a notice with one confirm button, or a question with confirm
// and close.
class AlertView : public BaseView {
public:
    void ShowTxt(const std::string& txt, Callback okFunc, bool hideCloseBtn);
    void okBtnHandler();

    engine::Text* tipsTxt = nullptr;
    engine::Node* okBtn = nullptr;
    engine::Node* panel = nullptr;
    Callback okFunc;

protected:
    void Awake() override;
};
