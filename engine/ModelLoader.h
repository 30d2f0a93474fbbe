#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/Resources.h"

namespace engine {

// Reads every *.json model description in dir and registers it under the path it names
// ("Model/player", "Effects/RangeMagic"). A model is a node tree of shapes; a node may carry an
// Animation with named clips. Returns one error per bad file; good files are registered anyway.
// What PrefetchModels started for dir is taken instead of reading the folder again.
std::vector<std::string> LoadModels(Resources& resources, const std::string& dir);

// The models of dir, read and parsed, as the factories LoadModels registers; touches no
// Resources, so any thread may call it.
struct ParsedModels {
    std::vector<std::pair<std::string, Resources::Factory>> models;  // path, factory
    std::vector<std::string> errors;
};
ParsedModels ParseModels(const std::string& dir);
// Starts ParseModels(dir) on a thread, for the next LoadModels of dir in this process.
void PrefetchModels(const std::string& dir);
// Until what PrefetchModels started has ended.
void AwaitModels();

// Registers one description given as JSON text; throws std::runtime_error naming the fault.
void RegisterModel(Resources& resources, const std::string& jsonText);

}  // namespace engine
