/*
 * Moves an actor, times its actions and replays its hit effect. SetUp has to come first, since
 * Move relies on the agent it adds. Move and PlayAction only record what is under way; Step later
 * notices the end or the arrival and reports it.
 */
#include "battle/SceneObj.h"

#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/NavAgent.h"

void SceneObj::SetUp() {
    navAgent = &node().AddComponent<engine::NavAgent>();
    if (engine::Node* model = node().Find("model"))
        animat = model->GetComponent<engine::Animation>();
    // Starting and turning are in effect instant; actors pass through each other.
    navAgent->acceleration = 10000000;
    navAgent->angularSpeed = 10000000;
    navAgent->speed = 5;
    navAgent->obstacleAvoidance = false;
}

engine::Vec3 SceneObj::position() const {
    return node().position();
}

void SceneObj::SetPos(float px, float pz) {
    if (navAgent) navAgent->SetEnabled(false);
    node().localPosition = {px, 0, pz};
    if (navAgent) navAgent->SetEnabled(true);
}

void SceneObj::Move(engine::Vec3 pos, Callback callback, float distance) {
    // Already within reach: the callback runs before Move returns, and no walk starts.
    if (distance >= engine::Vec3::Distance(position(), pos)) {
        if (callback) callback();
        return;
    }
    PlayAction("walk");
    navAgent->stoppingDistance = distance;
    navAgent->SetDestination(pos);
    // One arrival is remembered at a time, so a newer walk replaces the callback of an unfinished
    // one.
    moveCallback = std::move(callback);
}

void SceneObj::PlayAction(const std::string& name) {
    actionName = name;
    currActionTime = 0;
    if (!animat) return;  // no clip player on this model: nothing to time the action by
    const engine::AnimationClip* clip = animat->GetClip(name);
    if (!clip) {
        engine().log().Error("找不到动作," + name + std::to_string(animat->GetClipCount()));
        return;
    }
    actionTime = clip->length;
    animat->Play(name);
}

void SceneObj::PlayEffect() {
    engine::Node* fx = effect.get();
    // The effect is made once as a child and reused; if its node is gone, the empty handle has it
    // built again.
    if (!fx) {
        fx = engine().resources().Instantiate("Effects/RangeMagic", &node());
        if (!fx) return;
        effect = fx->handle();
        effectAnimation_ = fx->GetComponentInChildren<engine::Animation>();
    }
    fx->SetActive(false);
    fx->SetActive(true);
    if (effectAnimation_ && effectAnimation_->IsAlive() && effectAnimation_->current())
        effectAnimation_->Rewind();
}

void SceneObj::Step(float deltaTime) {
    if (actionTime > 0) {
        currActionTime += deltaTime;
        if (currActionTime >= actionTime) {
            // Zero means no action is being timed. Clearing it before ActionEnd keeps the length
            // of any action started there.
            actionTime = 0;
            const std::string ended = actionName;  // the end may start the next action
            ActionEnd(ended);
        }
    }
    if (moveCallback && navAgent &&
        engine::Vec3::Distance(navAgent->destination(), position()) <= navAgent->stoppingDistance) {
        // The member is emptied before the call, so a callback that starts another Move keeps its
        // newly stored arrival.
        Callback arrived = std::move(moveCallback);
        moveCallback = Callback();
        arrived();
    }
}
