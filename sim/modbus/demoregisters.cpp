/*
 * Computes the three demo descriptors from the elapsed time alone and keeps nothing between calls,
 * so the same time and pace give the same values. The pace picks the formulas, and both paths meet
 * in one helper that fixes the addresses and types.
 */
#include "modbus/demoregisters.h"

#include "modbus/plantnight.h"

#include <QtMath>

#include <cmath>

namespace {
// A sine around a base value, period in seconds: the fast pace.
double oscillation(qint64 elapsedMs, double base, double amplitude, double periodSeconds)
{
    return base + amplitude * std::sin(2 * M_PI * double(elapsedMs) / 1000.0 / periodSeconds);
}

RegisterDescriptor demoRegister(qint32 address, const char *source, double value, qint32 type)
{
    RegisterDescriptor descriptor;
    descriptor.address = address;
    descriptor.source = QString::fromLatin1(source);
    descriptor.value = float(value);
    descriptor.type = type;
    return descriptor;
}

QList<RegisterDescriptor> registers(double concentration, double temperature, qint32 status)
{
    // Addresses step by 2 because each value fills two 16-bit registers. Order matters too:
    // holdingRegisterWords places values by list position, so entry k must have address 2k.
    return {
        demoRegister(0, "Concentration", concentration, 1),
        demoRegister(2, "Temperature", temperature, 1),
        demoRegister(4, "Status", status, 0),
    };
}
} // namespace

QList<RegisterDescriptor> demoRegisters(qint64 elapsedMs, DemoPace pace)
{
    if (pace == DemoPace::Plant)
        return registers(plantConcentration(elapsedMs), plantTemperature(elapsedMs),
                         plantStatus(elapsedMs));
    // Status: 0 measuring, 1 cleaning the prism; a short cleaning every minute.
    const qint32 status = (elapsedMs / 1000) % 60 < 5 ? 1 : 0;
    // A quarter of a period in, at 15 s, the concentration peaks at 43.5.
    return registers(oscillation(elapsedMs, 42.0, 1.5, 60), oscillation(elapsedMs, 65.0, 0.8, 90),
                     status);
}
