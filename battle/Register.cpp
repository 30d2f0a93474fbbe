#include "battle/Register.h"

#include "battle/FightModel.h"
#include "battle/PlayerTitle.h"
#include "battle/SceneModel.h"
#include "battle/Waves.h"
#include "core/Game.h"
#include "core/Panel.h"
#include "engine/Engine.h"
#include "engine/FollowCamera.h"
#include "engine/ModelLoader.h"
#include "engine/Shape.h"

namespace {

// The one battle map and the camera that looks down at the hero from behind and above.
void SetUpScene(engine::Engine& e) {
    e.resources().Instantiate("Model/map", nullptr);
    engine::Node& cam = e.CreateNode("MainCamera");
    // Wide and tilted up from the hero (who is 40° below the camera): the fight sits in the
    // middle between the HUD's bars, the horizon shows under the top bar, and a monster a few
    // metres nearer than the hero still shows above the bottom buttons.
    cam.AddComponent<engine::Camera>().fieldOfView = 95;
    auto& follow = cam.AddComponent<engine::FollowCamera>();
    cam.localRotation = engine::Quat::Euler({35, 180, 0});
    const auto [x, z] = SceneModel::Instance().GetBornPos();
    cam.localPosition = engine::Vec3{x, 0, z} + follow.offset;
}

}  // namespace

void RegisterBattle(Game& game) {
    auto& e = game.engine();
    for (const auto& err : engine::LoadModels(e.resources(), game.config().assetsDir + "/models"))
        e.log().Error("model: " + err);
    SetUpScene(e);

    RegisterPanelClass<FigureDrag>(game, "FigureDrag");

    auto& s = game.seams();
    s.waves = &Waves::Instance();
    s.calculateFight = [] { FightModel::Instance().CalculateFight(); };
}
