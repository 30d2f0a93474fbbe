#pragma once
#include <array>
#include <cstdint>

#include "engine/Component.h"

namespace engine {
class Image;
}

// One die of the dice game, drawn as a picture. While rolling it steps through the picture
// cycle one picture a frame; SetResult stops it on a face.
class DiceItem : public engine::Component {
  public:
    static constexpr std::array<const char*, 11> spriteNames = {
        "dice_1", "dice_action_0", "dice_2", "dice_action_1", "dice_3", "dice_action_2",
        "dice_4", "dice_action_2", "dice_5", "dice_action_3", "dice_6"};

    void Play() { isPlay = true; }
    // Stops on face result (1..6); a face not in the cycle changes nothing.
    void SetResult(int result);

    engine::Image* image = nullptr;
    bool isPlay = false;
    std::int32_t currIndex = 0;

  protected:
    void Awake() override;
    void Update(float deltaTime) override;

  private:
    void ShowCurrent();
};
