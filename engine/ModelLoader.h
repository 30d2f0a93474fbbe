#pragma once
#include <string>
#include <vector>

namespace engine {

class Resources;

// Reads every *.json model description in dir and registers it under the path it names
// ("Model/player", "Effects/RangeMagic"). A model is a node tree of shapes; a node may carry an
// Animation with named clips. Returns one error per bad file; good files are registered anyway.
std::vector<std::string> LoadModels(Resources& resources, const std::string& dir);

// Registers one description given as JSON text; throws std::runtime_error naming the fault.
void RegisterModel(Resources& resources, const std::string& jsonText);

}  // namespace engine
