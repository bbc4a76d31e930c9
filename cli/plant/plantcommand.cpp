/*
 * Runs one operation on many Converters over a single shared command port, then reports the
 * outcomes. The two steps are separate calls, so a caller can look at the outcomes in between.
 */
#include "plant/plantcommand.h"

#include "exitcode.h"
#include "interruption.h"
#include "plant/plantreport.h"
#include "standardstream.h"

#include <QJsonDocument>

std::optional<QList<ConverterOutcome>> runPlant(const TargetAddresses &targets, int parallel,
                                                Console &console, const PlantOperation &operation)
{
    SharedCommandPort port;
    QString error;
    // Binding comes first, so a failure ends the run before any Converter is contacted.
    if (!port.bind(&error)) {
        console.err << QStringLiteral("quorvelctl: %1\n").arg(error);
        return std::nullopt;
    }
    catchInterruption();
    // Progress goes to the error stream, which leaves standard output to the table or the JSON
    // alone.
    PlantProgress progress(console.err, standardErrorIsTerminal(), int(targets.addresses.size()));
    return runOnEach(port, targets, parallel, progress,
                     [&](ConverterChannel &channel, PlantProgress &shown) {
                         return operation(port, channel, shown);
                     });
}

int reportPlant(const QList<ConverterOutcome> &outcomes, const QList<LeftOutAddress> &leftOut,
                bool json, Console &console)
{
    if (json)
        console.out << QJsonDocument(plantReportJson(outcomes, leftOut)).toJson();
    else
        printPlantTable(console.out, outcomes, leftOut);
    // The exit code comes from the outcomes alone and is the same for either format.
    return plantExitCode(outcomes);
}
