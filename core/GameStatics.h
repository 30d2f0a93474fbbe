#pragma once

// Fields the game keeps as statics of its classes, held per context.
struct GameStatics {
    bool gameUpdate = false;  // MainUI.gameUpdate: the HUD redraws on its next frame
    bool isDebug = false;     // GameManager.IsDebug
};
