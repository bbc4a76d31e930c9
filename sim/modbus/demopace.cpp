/*
 * Matches a pace's name exactly, letter case included, so "Plant" or an empty name gives nullopt
 * and the caller must handle it; the same two names are explained in the help text.
 */
#include "modbus/demopace.h"

std::optional<DemoPace> demoPaceNamed(const QString &name)
{
    if (name == QLatin1String("plant"))
        return DemoPace::Plant;
    if (name == QLatin1String("fast"))
        return DemoPace::Fast;
    return std::nullopt;
}

QString demoPaceHelp()
{
    return QStringLiteral(
        "How the demo registers move: plant (default; a night at a plant: slow drift, noise, an "
        "occasional recipe step or heat excursion, a prism cleaning every two hours, one short "
        "fault a night) or fast (oscillations within a minute and a cleaning every minute, for "
        "tests).");
}
