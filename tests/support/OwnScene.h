#pragma once
// Render tests that draw their own shapes start from an empty scene: the game's map, camera and
// panels go, the manager stays.
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "tests/support/TestGame.h"

inline void OwnSceneOnly(TestGame& t) {
    t.Step();  // the start screen opens on the first frame
    auto& e = t.engine();
    std::vector<engine::Node*> doomed;
    for (const auto& c : e.sceneRoot().children())
        if (c->name() != "GameManager") doomed.push_back(c.get());
    for (engine::Node* n : doomed) e.Destroy(n);
    std::vector<std::string> open;
    for (const auto& [name, view] : t.game().manager().viewDic) open.push_back(name);
    for (const auto& name : open) t.game().manager().CloseView(name);
    t.Step();
}
