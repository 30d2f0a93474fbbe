#pragma once

// Fields the game keeps as statics of its classes, held per context.
struct GameStatics {
    bool gameUpdate = true;   // MainUI.gameUpdate: the HUD redraws on its next frame (the first too)
    bool isDebug = false;     // GameManager.IsDebug
};
