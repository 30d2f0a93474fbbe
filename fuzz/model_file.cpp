// A model file, read and then built into scene nodes.
#include <stdexcept>
#include <string>

#include "engine/Engine.h"
#include "engine/ModelLoader.h"
#include "fuzz/FuzzTarget.h"

IDLERPG_FUZZ_TARGET(model_file) {
    engine::Engine engine(engine::EngineServices::Null());
    try {
        engine::RegisterModel(engine.resources(), std::string(fuzz::Text(data, size)));
    } catch (const std::runtime_error&) {
        return 0;  // refused: the loader logs it and goes on without the model
    }
    // An accepted model must also build.
    for (const std::string& path : engine.resources().Paths(""))
        engine.resources().Instantiate(path);
    return 0;
}
