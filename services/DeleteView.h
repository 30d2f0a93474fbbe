#pragma once
#include "core/BaseView.h"

// The data reset: once the player types the confirmation word and confirms the notice, the
// store is erased but for the player's number, and the app quits.
class DeleteView : public BaseView {
  public:
    void okBtnHandler();
    // Erases every stored key but "userId" in one step, makes it durable and quits. The game
    // stops running first, so nothing of this frame or after writes into the emptied store.
    static void ResetData();

    engine::InputField* input = nullptr;

  protected:
    void Awake() override;
};
