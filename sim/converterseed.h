// What one simulated Converter starts from and serves unlike its neighbours
// in a plant. A lone simulator's is the factory's.
#pragma once

#include "settingsstore.h"

struct ConverterSeed {
    // Served until a write commits another, while the state file is missing.
    SettingsRecord firstConfiguration = factoryRecord();
    // Added to every register value the Converter serves.
    float registerOffset = 0;
};
