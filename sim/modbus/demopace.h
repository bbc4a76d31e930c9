// How fast the simulator's demo registers move: a plant's night, which is
// what a picture of a long log should show, or an oscillation in seconds, for
// tests that wait to see a value change.
#pragma once

#include <QString>

#include <optional>

enum class DemoPace {
    Plant,
    Fast
};

// "plant" or "fast", as the --demo-pace option takes them.
std::optional<DemoPace> demoPaceNamed(const QString &name);

// The help of --demo-pace, for every program that offers it.
QString demoPaceHelp();
