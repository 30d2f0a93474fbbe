#pragma once
#include <string>

// The mediation layer's local configuration, handed to the ad SDK unchanged at initialisation.
// The game never reads it; it lives as an asset (ads/MediationLocalConfig.json).
struct MediationLocalConfig {
    // The asset's text, or empty when it cannot be read.
    static std::string CONFIG_JSON_STR();
};
