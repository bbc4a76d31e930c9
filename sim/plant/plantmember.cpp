/*
 * Derives one Converter's options and seed from its number. `plant.plant` must be set and n must
 * lie below its count, which `at` does not check.
 */
#include "plant/plantmember.h"

#include <QDir>

SimOptions plantMemberOptions(const SimOptions &plant, int n)
{
    SimOptions member = plant;
    member.bindAddress = plant.plant->at(n);
    const QDir states(plant.stateDirectory);
    const QString address = member.bindAddress.toString();
    member.stateFile = states.filePath(address + QStringLiteral(".json"));
    member.filesDirectory = states.filePath(address);
    return member;
}

ConverterSeed plantMemberSeed(int n)
{
    ConverterSeed seed;
    // For n = 6, binary 110, the word order is 0 and the byte order 1.
    seed.firstConfiguration.wordOrder = quint8(n & 1);
    seed.firstConfiguration.byteOrder = quint8((n >> 1) & 1);
    seed.firstConfiguration.stationName = "converter-" + QByteArray::number(n);
    seed.registerOffset = float(n);
    return seed;
}
