#pragma once

// Fields the game keeps as statics of its classes, held per context.
struct GameStatics {
    bool gameUpdate = true;  // MainUI.gameUpdate: the HUD redraws on its next frame (the first too)
    bool isDebug = false;    // GameManager.IsDebug
    // Counts the player record's changes (any writer: a payout, a video, offline earnings), so
    // open panels refresh when what they show changed, not every frame.
    unsigned long long recordChanges = 0;
};
