/*
 * Shows the worn title's picture and lets a drag turn a model. PlayerTitle polls the game model
 * for the title id, so nothing has to notify it of a change. Its facing is worked out separately,
 * just before drawing.
 */
#include "battle/PlayerTitle.h"

#include "core/Game.h"
#include "engine/Engine.h"
#include "engine/Projection.h"
#include "engine/Shape.h"
#include "engine/Widgets.h"
#include "model/GameModel.h"
#include "model/Titles.h"

// The picture is a child of this node, so hiding it leaves this component running.
void PlayerTitle::Start() {
    if (engine::Node* n = node().Find("titleImage")) titleImage = n->GetComponent<engine::Image>();
    if (engine::Camera* cam = engine::FindMainCamera(engine())) camera_ = cam->node().handle();
    UpdateTitle(GameModel::Instance().titleId);
}

void PlayerTitle::Update(float) {
    UpdateTitle(GameModel::Instance().titleId);
}

void PlayerTitle::BeforeDraw() {
    if (engine::Node* cam = camera_.get()) {
        const engine::Quat q = cam->rotation();
        // The stored rotation starts as all zeros, which no real rotation equals, so the first
        // draw computes facing_.
        if (!(q == cameraRotation_)) {  // the camera hardly ever turns: keep the last answer
            cameraRotation_ = q;
            // Only the yaw is taken, so the picture stays upright under a tilted camera.
            facing_ = engine::Quat::AngleAxis(q.YawDegrees(), {0, 1, 0});
        }
        node().SetRotation(facing_);
    }
}

void PlayerTitle::UpdateTitle(int id) {
    // Starting from -1 lets even a first id of 0 through, which hides the picture.
    if (id == titleId) return;
    titleId = id;
    if (!titleImage) return;
    titleImage->node().SetActive(id != 0);
    if (id == 0) return;
    titleImage->sprite = titles::GetSprite(id);
}

void FigureDrag::Awake() {
    auto* area = node().GetComponent<engine::DragArea>();
    if (!area) area = &node().AddComponent<engine::DragArea>();
    engine::Handle<FigureDrag> self = handle<FigureDrag>();
    area->onDrag = [self](engine::Vec2 delta) {
        if (FigureDrag* d = self.get()) d->OnDrag(delta.x);
    };
}

void FigureDrag::OnDrag(float dx) {
    engine::Node* m = model.get();
    if (!m) return;
    // Multiplying on the left turns about the parent's vertical axis, however the model is tilted.
    m->localRotation = engine::Quat::AngleAxis(-dx, {0, 1, 0}) * m->localRotation;
}
