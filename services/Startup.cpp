#include "services/Startup.h"

#include "core/Game.h"
#include "hud/SoundManager.h"
#include "hud/StoryView.h"
#include "model/GameModel.h"

void RegisterStartup(Game& game) {
    auto& s = game.seams();
    s.showStory = [](Callback onDone) { StoryView::ShowStory(std::move(onDone)); };
    s.applySound = [] { SoundManager::Instance().SetEnable(GameModel::Instance().sound); };
    s.soundSetEnable = [](bool value) { SoundManager::Instance().SetEnable(value); };
    // Made with the scene, so its first frame silences the start screen and the story.
    SoundManager::Create(game.engine());
}
