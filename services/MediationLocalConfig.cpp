/*
 * Reads the whole asset from disk on each call, in binary mode so no bytes are translated.
 */
#include "services/MediationLocalConfig.h"

#include <fstream>
#include <sstream>

#include "core/Game.h"

std::string MediationLocalConfig::CONFIG_JSON_STR() {
    std::ifstream in(Game::Current().config().assetsDir + "/ads/MediationLocalConfig.json",
                     std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
