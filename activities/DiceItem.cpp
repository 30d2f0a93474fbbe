/*
 * Animates one die by cycling through pictures until SetResult stops it on a face.
 */
#include "activities/DiceItem.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Widgets.h"

void DiceItem::Awake() {
    image = node().GetComponent<engine::Image>();
    SetResult(engine().random().Range(1, 7));
}

void DiceItem::Update(float) {
    if (!isPlay) return;
    // Wraps from the last picture back to the first, which keeps currIndex a valid index for
    // ShowCurrent.
    currIndex = (currIndex + 1) % static_cast<std::int32_t>(spriteNames.size());
    ShowCurrent();
}

// Faces are found by name because other pictures lie between them: face 4 is at index 6.
void DiceItem::SetResult(int result) {
    isPlay = false;
    const std::string name = "dice_" + std::to_string(result);
    for (std::size_t i = 0; i < spriteNames.size(); ++i) {
        if (name != spriteNames[i]) continue;
        currIndex = static_cast<std::int32_t>(i);
        ShowCurrent();
        return;
    }
}

void DiceItem::ShowCurrent() {
    if (image) image->sprite = std::string("Textures/dice/") + spriteNames[currIndex];
}
